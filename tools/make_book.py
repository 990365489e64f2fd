#!/usr/bin/python3
"""Makes an opening book with the engine's own search: lines of 8 to 16
plies from the start, each ply a random choice among the MultiPV moves within
--window centipawns of the best, each end position kept when a search of
--nodes nodes gives White between --low and --high centipawns. Positions are
told apart by the FEN's first four fields; the book is those four fields a
line (EPD), in the order they were found.

  make_book.py --engine build/quillfeint --positions 10000 --out tools/books/NAME.epd
               [--jobs J] [--seed S] [--multipv K] [--pv-nodes N] [--nodes N]
               [--min-plies 8] [--max-plies 16] [--window 30] [--low 50] [--high 120]
               [--option NAME=VALUE ...]    (Use NNUE is on unless an option says otherwise)

Each worker process plays its lines with an engine of its own and a random generator
seeded from --seed and its number, so a run with the same arguments and jobs
finds the same positions (up to the order in which the workers report them).
"""
import argparse
import multiprocessing
import random
import shlex
import subprocess
import sys
import time

import python_chess

chess = python_chess.load()

MATE = 100000


def refuse(message):
    print('make_book(): %s' % message, file=sys.stderr)
    sys.exit(2)


class Engine:
    """The engine through its pipes, reading no more of its output than the
    scores and first moves of the last lines of a search (python-chess's full
    parser would cost more than the small searches themselves)."""

    def __init__(self, cmd, options):
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.send('uci')
        self.wait('uciok')
        for name, value in options.items():
            self.send('setoption name %s value %s' % (name, value))
        self.multipv = 1

    def send(self, text):
        self.proc.stdin.write(text + '\n')
        self.proc.stdin.flush()

    def wait(self, word):
        lines = []
        while True:
            text = self.proc.stdout.readline()
            if not text:
                raise RuntimeError('the engine ended while we waited for %s' % word)
            if text.startswith(word):
                return lines, text
            lines.append(text)

    def search(self, board, nodes, multipv):
        """[(score for the side to move, first move uci)] of each line, best first."""
        if multipv != self.multipv:
            self.send('setoption name MultiPV value %d' % multipv)
            self.multipv = multipv
        self.send('position fen %s' % board.fen())
        self.send('go nodes %d' % nodes)
        lines, _ = self.wait('bestmove')
        last = {}
        for text in lines:
            f = text.split()
            if f[:1] != ['info'] or 'score' not in f or 'pv' not in f or 'lowerbound' in f or 'upperbound' in f:
                continue
            k = int(f[f.index('multipv') + 1]) if 'multipv' in f else 1
            kind, value = f[f.index('score') + 1], int(f[f.index('score') + 2])
            cp = value if kind == 'cp' else (MATE - abs(value)) * (1 if value > 0 else -1)
            last[k] = (cp, f[f.index('pv') + 1])
        return [last[k] for k in sorted(last)]

    def close(self):
        try:
            self.send('quit')
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()


def line(engine, rng, args):
    """One line from the start; the board at its end, or None if the game
    ended on the way."""
    board = chess.Board()
    for _ in range(rng.randint(args.min_plies, args.max_plies)):
        scored = engine.search(board, args.pv_nodes, args.multipv)
        if not scored:
            return None
        best = max(cp for cp, _ in scored)
        board.push_uci(rng.choice([m for cp, m in scored if cp >= best - args.window]))
        if board.is_game_over():
            return None
    return board


def worker(args, k, found):
    """Plays lines forever, each one's end and White's score put to found."""
    rng = random.Random('%d/%d' % (args.seed, k))
    try:
        engine = Engine(shlex.split(args.engine), args.options)
    except Exception as exc:
        found.put(('error', 'cannot start "%s": %s' % (args.engine, exc)))
        return
    try:
        while True:
            board = line(engine, rng, args)
            if board is None:
                continue
            scored = engine.search(board, args.nodes, 1)
            cp = scored[0][0] if board.turn == chess.WHITE else -scored[0][0]
            found.put((' '.join(board.fen().split()[:4]), cp))
    except Exception as exc:
        found.put(('error', '%s: %s' % (type(exc).__name__, exc)))
    finally:
        engine.close()


def parse_args(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument('--engine', required=True)
    ap.add_argument('--option', action='append', default=[])
    ap.add_argument('--positions', type=int, default=10000)
    ap.add_argument('--out', required=True)
    ap.add_argument('--jobs', type=int, default=1)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--multipv', type=int, default=6)
    ap.add_argument('--pv-nodes', type=int, default=3000)
    ap.add_argument('--nodes', type=int, default=20000)
    ap.add_argument('--min-plies', type=int, default=8)
    ap.add_argument('--max-plies', type=int, default=16)
    ap.add_argument('--window', type=int, default=30)
    ap.add_argument('--low', type=int, default=50)
    ap.add_argument('--high', type=int, default=120)
    args = ap.parse_args(argv)
    for name in ('positions', 'jobs', 'multipv', 'pv_nodes', 'nodes', 'min_plies'):
        if getattr(args, name) < 1:
            refuse('--%s wants a count of one or more "%d"' % (name.replace('_', '-'), getattr(args, name)))
    if args.max_plies < args.min_plies or args.low > args.high or args.window < 0:
        refuse('wants min-plies <= max-plies, low <= high and a window of 0 or more "%d %d %d %d %d"'
               % (args.min_plies, args.max_plies, args.low, args.high, args.window))
    options = {'Use NNUE': 'true'}
    for item in args.option:
        name, sep, value = item.partition('=')
        if not sep or not name:
            refuse('--option wants NAME=VALUE "%s"' % item)
        options[name] = value
    args.options = options
    return args


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    try:
        out = open(args.out, 'w')
    except OSError as exc:
        refuse('cannot write "%s": %s' % (args.out, exc.strerror))
    found = multiprocessing.Queue()
    workers = [multiprocessing.Process(target=worker, args=(args, k, found), daemon=True)
               for k in range(args.jobs)]
    for w in workers:
        w.start()
    seen = set()
    lines = 0
    started = time.monotonic()
    error = None
    while len(seen) < args.positions:
        key, cp = found.get()
        if key == 'error':
            error = cp
            break
        lines += 1
        if args.low <= cp <= args.high and key not in seen:
            seen.add(key)
            out.write(key + '\n')
            if len(seen) % 500 == 0:
                out.flush()
                print('%d positions from %d lines in %.0f s' % (len(seen), lines, time.monotonic() - started),
                      file=sys.stderr, flush=True)
    for w in workers:
        w.terminate()
    out.close()
    if error:
        print('make_book(): %s' % error, file=sys.stderr)
        return 1
    print('%d positions from %d lines in %.0f s' % (len(seen), lines, time.monotonic() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main())
