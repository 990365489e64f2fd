#!/usr/bin/python3
"""Plays games between two UCI engines with python-chess as the referee and
records, for every move, the score the mover reported, the move number and
the material left, so that the games can serve both as a strength match and
as data for the win/draw/loss model.

  uci_match.py --summary FILE.jsonl ...     (the totals of games already played)
  uci_match.py --engine1 CMD --engine2 CMD [--option1 NAME=VALUE ...]
               [--option2 NAME=VALUE ...] [--games N] [--jobs J]
               [--tc BASE+INC] [--nodes1 N] [--nodes2 N] [--plies P]
               [--book FILE.epd] [--seed S] [--adjudicate CP]
               [--sprt ELO0,ELO1 [--alpha A] [--beta B]] [--out FILE.jsonl]

Game pairs share an opening with colours swapped: P random plies from the
start, or with --book the book's positions in order (shuffled with --seed),
each pair the next one, round again when the book is used up. With --single
every game has an opening of its own (for self-play at fixed nodes, where the
swapped game would be the same game). Clocks are wall-clock and kept here:
the time between "go" and "bestmove" is taken off the mover's clock, then the
increment added; a clock below zero loses. --nodes1/--nodes2 add a node limit
to that engine's "go" next to its clock. With --adjudicate CP a game ends as
won once both engines' last two scores agree by CP centipawns or more.

Each game is one JSON line of --out (fields in match_play.py), written when
its pair has ended, with a PGN of the same games beside it (FILE.pgn). Run
again with the same --out and the same openings, the match resumes: the pairs
already there count and are not played again.

With --sprt the match is a sequential test of engine1 against engine2 (Elo
logistic, on the pentanomial pair results, sprt.py): it stops at H1 accepted
(engine1 is elo1 stronger) or H0 accepted (elo0), or at --games. Progress goes
to standard error every --progress seconds; the totals and the Elo with its
95 % margin (trinomial) are printed at the end for engine1.
"""
import argparse
import itertools
import json
import math
import os
import queue
import random
import shlex
import socket
import sys
import threading
import time

import clean_stop
import match_play
import sprt

chess = match_play.chess


def time_control(text, refuse):
    """BASE+INC in seconds as two numbers; refuse(message) otherwise."""
    try:
        base, inc = (float(x) for x in text.split('+'))
    except ValueError:
        refuse('--tc wants BASE+INC in seconds "%s"' % text)
    return base, inc


def refuse(message):
    print('uci_match(): %s' % message, file=sys.stderr)
    sys.exit(2)


def parse_options(items):
    out = []
    for item in items or []:
        name, sep, value = item.partition('=')
        if not sep or not name:
            refuse('an option wants NAME=VALUE "%s"' % item)
        out.append((name, value))
    return out


def random_opening(rng, plies):
    # Random legal plies, again until the position still has play in it.
    while True:
        b = chess.Board()
        for _ in range(plies):
            moves = list(b.legal_moves)
            if not moves:
                break
            b.push(rng.choice(moves))
        if not b.is_game_over():
            return [m.uci() for m in b.move_stack]


def read_book(path, seed):
    """The book's positions as FENs (four-field EPD lines get '0 1'), in the
    file's order or shuffled by seed; refuses a file it cannot use."""
    try:
        lines = open(path).read().splitlines()
    except OSError as exc:
        refuse('cannot read the book "%s": %s' % (path, exc.strerror))
    fens = []
    for number, line in enumerate(lines, 1):
        fields = line.split()
        if not fields or line.startswith('#'):
            continue
        fen = ' '.join(fields[:4] + (fields[4:6] if len(fields) >= 6 and fields[4].isdigit() else ['0', '1']))
        try:
            board = chess.Board(fen)
        except ValueError:
            refuse('line %d of the book is no position "%s"' % (number, line))
        if not board.is_valid() or board.is_game_over():
            refuse('line %d of the book is no playable position "%s"' % (number, line))
        fens.append(fen)
    if not fens:
        refuse('the book has no positions "%s"' % path)
    if seed is not None:
        random.Random(seed).shuffle(fens)
    return fens


def openings(args):
    """The start of every pair in turn: {'fen', 'opening'}."""
    if args.book:
        fens = read_book(args.book, args.seed)
        k = 0
        while True:
            yield {'fen': fens[k % len(fens)], 'opening': []}
            k += 1
    rng = random.Random(1 if args.seed is None else args.seed)
    while True:
        yield {'fen': None, 'opening': random_opening(rng, args.plies)}


def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


def elo_margin(w, d, l):
    n = w + d + l
    if n == 0:
        return 0.0, 0.0
    s = (w + d / 2) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s ** 2) / n
    se = math.sqrt(var / n)
    return elo(s), (elo(min(s + 1.96 * se, 1 - 1e-6)) - elo(max(s - 1.96 * se, 1e-6))) / 2


def summary(files):
    w = d = l = 0
    for f in files:
        for line in open(f):
            points = json.loads(line)['e1_points']
            w, d, l = w + (points == 1), d + (points == 0.5), l + (points == 0)
    n = w + d + l
    e, m = elo_margin(w, d, l)
    print('%d games, +%d =%d -%d, score %.1f%%, elo %+.0f +- %.0f' %
          (n, w, d, l, 100 * (w + d / 2) / max(n, 1), e, m))


def read_played(path):
    """The pairs already in --out, {pair: [records]}; a last line cut short by
    a stop is dropped from the file, as is a pair not written whole."""
    played = {}
    if not path or not os.path.exists(path):
        return played
    with open(path, 'rb') as f:
        data = f.read()
    good = data[:data.rfind(b'\n') + 1]
    records = []
    for number, line in enumerate(good.decode().splitlines(), 1):
        try:
            records.append(json.loads(line))
        except ValueError:
            refuse('line %d of "%s" is no game record' % (number, path))
    for k, g in enumerate(records):
        played.setdefault(g.get('pair', k // 2), []).append(g)
    if len(good) != len(data):
        with open(path, 'wb') as f:
            f.write(good)
    return played


class Tally:
    """What the match has counted: W/D/L for engine1, the pentanomial table,
    the faults, and the games of this session for the rate."""

    def __init__(self):
        self.wdl = [0, 0, 0]
        self.table = [0] * sprt.CELLS
        self.faults = []
        self.session_games = 0
        self.started = time.monotonic()

    def add(self, games, fresh):
        for g in games:
            p = g['e1_points']
            self.wdl[0 if p == 1 else 2 if p == 0 else 1] += 1
            if match_play.is_fault(g):
                self.faults.append('%s (%s)' % (g['reason'], 'engine1' if p == 0 else 'engine2'))
        if len(games) == 2:
            self.table[sprt.cell_of_points(games[0]['e1_points'] + games[1]['e1_points'])] += 1
        if fresh:
            self.session_games += len(games)

    def games(self):
        return sum(self.wdl)

    def line(self, test):
        w, d, l = self.wdl
        e, lo, hi = sprt.elo_interval(self.table)
        minutes = max(time.monotonic() - self.started, 1e-9) / 60
        text = '%d games +%d =%d -%d  pairs %s  elo %+.1f [%+.1f, %+.1f]' % (
            self.games(), w, d, l, ' '.join(map(str, self.table)), e, lo, hi)
        if test is not None:
            text += '  llr %.2f [%.2f, %.2f]' % (test.llr(self.table), test.lower, test.upper)
        return text + '  %.1f games/min' % (self.session_games / minutes)


class Progress:
    """Writes the tally to standard error at most every `every` seconds: one
    line rewritten in place on a terminal, plain lines into a file."""

    def __init__(self, every):
        self.every, self.last = every, 0.0
        self.tty = sys.stderr.isatty()

    def show(self, text, force=False):
        now = time.monotonic()
        if not force and now - self.last < self.every:
            return
        self.last = now
        if self.tty:
            sys.stderr.write('\r\x1b[K' + text)
        else:
            sys.stderr.write(text + '\n')
        sys.stderr.flush()

    def close(self):
        if self.tty:
            sys.stderr.write('\n')


class ThreadRunner:
    """Plays pairs on `jobs` threads of this process, each with its own two
    engines (no Dask needed): the runner of --threads."""

    def __init__(self, spec, jobs):
        self.jobs, self.spec = jobs, spec
        self.todo, self.done = queue.Queue(), queue.Queue()
        self.stop = threading.Event()
        host = socket.gethostname()
        self.threads = [threading.Thread(target=self.work, args=('%s/%d' % (host, k),), daemon=True)
                        for k in range(jobs)]
        for t in self.threads:
            t.start()

    def work(self, name):
        try:
            while True:
                item = self.todo.get()
                if item is None or self.stop.is_set():
                    return
                pair, start, spec = item
                try:
                    games = match_play.play_pair(spec, pair, start, name, self.stop)
                except Exception as exc:  # an engine that cannot start or play
                    self.done.put((pair, None, '%s: %s' % (type(exc).__name__, exc)))
                    return
                if games is not None:
                    self.done.put((pair, games, None))
        finally:
            match_play.close_players()

    def capacity(self):
        return self.jobs

    def submit(self, pair, start, options=None):
        self.todo.put((pair, start, match_play.with_options(self.spec, options)))

    def poll(self, timeout):
        out = []
        try:
            out.append(self.done.get(timeout=timeout))
            while True:
                out.append(self.done.get_nowait())
        except queue.Empty:
            return out

    def close(self):
        self.stop.set()
        for _ in self.threads:
            self.todo.put(None)
        for t in self.threads:
            t.join()


def make_runner(args, spec):
    """The cluster runner (a scheduler's, or a local cluster of --jobs
    workers), or with --threads or without Dask the thread runner."""
    if not args.threads:
        try:
            import cluster_client
        except ImportError as exc:
            if args.scheduler:
                refuse('--scheduler needs Dask (python3-distributed, for /usr/bin/python3): %s' % exc)
            print('uci_match(): no Dask here (%s): the pairs are played on %d threads' % (exc, args.jobs),
                  file=sys.stderr)
        else:
            return cluster_client.ClusterRunner(spec, args.scheduler, args.jobs)
    return ThreadRunner(spec, args.jobs)


def parse_args(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument('--engine1', required=True)
    ap.add_argument('--engine2', required=True)
    ap.add_argument('--option1', action='append')
    ap.add_argument('--option2', action='append')
    ap.add_argument('--nodes1', type=int)
    ap.add_argument('--nodes2', type=int)
    ap.add_argument('--games', type=int, default=100)
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--tc', default='10+0.1')
    ap.add_argument('--plies', type=int, default=6)
    ap.add_argument('--book')
    ap.add_argument('--seed', type=int)
    ap.add_argument('--max-plies', type=int, default=400)
    ap.add_argument('--adjudicate', type=int, default=0)
    ap.add_argument('--single', action='store_true', help='each game an opening of its own')
    ap.add_argument('--sprt')
    ap.add_argument('--alpha', type=float, default=0.05)
    ap.add_argument('--beta', type=float, default=0.05)
    ap.add_argument('--progress', type=float, default=5.0, help='seconds between progress lines')
    ap.add_argument('--scheduler', help='address of a running Dask scheduler')
    ap.add_argument('--threads', action='store_true', help='threads of this process, no Dask')
    ap.add_argument('--out')
    args = ap.parse_args(argv)
    args.base, args.inc = time_control(args.tc, refuse)
    if args.games < 1 or args.jobs < 1:
        refuse('--games and --jobs want a count of one or more "%d %d"' % (args.games, args.jobs))
    args.test = None
    if args.sprt:
        try:
            elo0, elo1 = (float(x) for x in args.sprt.split(','))
            args.test = sprt.Sprt(elo0, elo1, args.alpha, args.beta)
        except ValueError as exc:
            refuse('--sprt wants ELO0,ELO1 with ELO0 < ELO1 and alpha, beta in (0, 0.5): %s "%s"'
                   % (exc, args.sprt))
        if args.single:
            refuse('--sprt counts game pairs, --single has none "--single"')
    return args


def spec_of(args):
    """What a worker needs to play a pair: engines, options, clocks, rules."""
    return {'engine1': shlex.split(args.engine1), 'engine2': shlex.split(args.engine2),
            'option1': parse_options(args.option1), 'option2': parse_options(args.option2),
            'nodes1': args.nodes1, 'nodes2': args.nodes2, 'base': args.base, 'inc': args.inc,
            'max_plies': args.max_plies, 'adjudicate': args.adjudicate, 'single': args.single}


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) > 1 and argv[0] == '--summary':
        summary(argv[1:])
        return 0
    args = parse_args(argv)
    spec = spec_of(args)
    per_pair = 1 if args.single else 2
    pairs = (args.games + per_pair - 1) // per_pair
    played = read_played(args.out)
    tally = Tally()
    # The openings are made as the pairs are sent, after those already played.
    source = openings(args)
    last = min(max(played) + 1 if played else 0, pairs)
    head = []
    for pair in range(last):
        start = next(source)
        games = played.get(pair)
        if games is None or len(games) != per_pair:
            head.append((pair, start))
            continue
        if (games[0]['opening'], games[0].get('fen')) != (start['opening'], start['fen']):
            refuse('pair %d of "%s" was played from another opening: not the same '
                   '--seed, --plies or --book' % (pair, args.out))
        tally.add(games, False)
    todo = itertools.chain(head, ((pair, next(source)) for pair in range(last, pairs)))
    # Pairs written whole stay; a pair cut short by a stop is played again.
    kept = [g for pair in sorted(played) if len(played[pair]) == per_pair for g in played[pair]]
    out = pgn = None
    event = 'uci_match %s' % args.tc
    if args.out:
        out = open(args.out, 'w')
        for g in kept:
            out.write(json.dumps(g) + '\n')
        out.flush()
        pgn = open(os.path.splitext(args.out)[0] + '.pgn', 'w')
        for g in kept:
            pgn.write(match_play.pgn_of(g, event))
        pgn.flush()
    progress = Progress(args.progress)
    verdict = args.test.verdict(tally.table) if args.test and tally.table != [0] * 5 else None
    waiting = None
    runner = None
    inflight = 0
    error = None
    interrupted = False
    clean_stop.stop_cleanly_on_term()
    try:
        while verdict is None and error is None:
            if runner is None:
                waiting = next(todo, None)
                if waiting is None:
                    break
                runner = make_runner(args, spec)
            while waiting is not None and inflight < runner.capacity():
                runner.submit(*waiting)
                inflight += 1
                waiting = next(todo, None)
            if inflight == 0:
                break
            for pair, games, failure in runner.poll(0.5):
                inflight -= 1
                if failure:
                    error = error or failure
                    continue
                with clean_stop.whole():
                    tally.add(games, True)
                    if out:
                        out.write(''.join(json.dumps(g) + '\n' for g in games))
                        out.flush()
                        pgn.write(''.join(match_play.pgn_of(g, event) for g in games))
                        pgn.flush()
                if args.test:
                    verdict = args.test.verdict(tally.table)
                    if verdict:
                        break
            progress.show(tally.line(args.test))
    except KeyboardInterrupt:
        # The pairs already written stay: the same command resumes.
        interrupted = True
    finally:
        if runner is not None:
            runner.close()
    progress.show(tally.line(args.test), force=True)
    progress.close()
    w, d, l = tally.wdl
    n = w + d + l
    e, m = elo_margin(w, d, l)
    print('final: %d games, +%d =%d -%d, score %.1f%%, elo %+.0f +- %.0f' %
          (n, w, d, l, 100 * (w + d / 2) / max(n, 1), e, m))
    if args.test:
        value = args.test.llr(tally.table)
        what = '%s accepted' % verdict if verdict else 'no verdict after %d games' % n
        print('sprt [%g, %g]: %s, llr %.3f (bounds %.3f, %.3f), pairs %s' % (
            args.test.elo0, args.test.elo1, what, value, args.test.lower, args.test.upper,
            ' '.join(map(str, tally.table))))
    for f in tally.faults:
        print('fault:', f)
    if error:
        print('uci_match(): the match stopped: %s' % error, file=sys.stderr)
        return 1
    if interrupted:
        print('interrupted: the same command goes on from here')
        return 130
    return 0


if __name__ == '__main__':
    sys.exit(main())
