#!/usr/bin/python3
"""SPSA over the selective search's tunables (src/search/tunables.h), with
the tuning engine (make tune: build/quillfeint-tune) playing itself.

  spsa.py --engine build/quillfeint-tune --games 20000 --tc 8+0.08 --jobs 6 \\
          --book tools/books/own-10k.epd --out tune.jsonl [--tune NAME,NAME...]
          [--scheduler ADDRESS | --threads] [--nodes N] [--option NAME=VALUE ...]

Iteration k (one game pair, from the k-th opening, colours swapped) perturbs
every tunable at once by +-c_k (the signs drawn from --seed and k), plays
theta+ against theta-, and moves theta by a_k * r / (2 c_k) along the signs,
where r is theta+'s points in the pair minus theta-'s (-2..2). The schedules
are the standard ones over N = games / 2 iterations:

  c_k = c / (k + 1)^gamma,   a_k = a / (A + k + 1)^alpha,   A = --A-share * N

with c and a set per tunable so that the last iteration has c_end (a share
of its range, --c-share, at least 1) and a_end = --r-end * c_end^2.
Every value the engines get is rounded to an integer and kept within the
tunable's range, as theta is. Pairs are played by uci_match.py's runners (a
local Dask cluster of --jobs pinned workers, a --scheduler's cluster, or
--threads): iterations run side by side, each updating theta as its pair
comes back.

--out is the state: a first line with the settings and each tunable's start,
range and schedule, then one JSON line per iteration done (k, signs, the
values of both sides, theta+'s points, the faults, theta after it). The
same command resumes from it (iterations under way at a stop are played
again); other settings are refused. The values so far are written as
setoption lines beside it (FILE.uci) after every iteration, and printed at
the end.
"""
import argparse
import json
import os
import random
import re
import shlex
import subprocess
import sys
import time

import clean_stop
import match_play
import uci_match

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
TUNABLES_H = os.path.join(ROOT, 'src', 'search', 'tunables.h')
SPIN = re.compile(r'^option name (.+) type spin default (-?\d+) min (-?\d+) max (-?\d+)$')


def refuse(message):
    print('spsa(): %s' % message, file=sys.stderr)
    sys.exit(2)


def tunable_names(path=TUNABLES_H):
    """The names of the one list of tunables, in its order."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError as exc:
        refuse('cannot read the list of tunables "%s": %s' % (path, exc.strerror))
    return re.findall(r'^\s*T\((\w+), -?\d+, -?\d+, -?\d+\)', text, re.M)


def engine_spins(cmd):
    """The spin options the engine lists: {name: (default, min, max)}."""
    try:
        run = subprocess.run(cmd, input='uci\nquit\n', capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as exc:
        refuse('cannot run the engine "%s": %s' % (' '.join(cmd), exc))
    spins = {}
    for line in run.stdout.splitlines():
        m = SPIN.match(line.strip())
        if m:
            spins[m.group(1)] = tuple(int(x) for x in m.groups()[1:])
    return spins


class Schedule:
    """The gains of N iterations for one tunable: c_k and a_k as the module
    says, from its c_end and a_end."""

    def __init__(self, iterations, c_end, a_end, big_a, alpha, gamma):
        self.alpha, self.gamma, self.big_a = alpha, gamma, big_a
        self.c = c_end * iterations ** gamma
        self.a = a_end * (big_a + iterations) ** alpha

    def c_k(self, k):
        return self.c / (k + 1) ** self.gamma

    def a_k(self, k):
        return self.a / (self.big_a + k + 1) ** self.alpha


class Spsa:
    """theta over the tunables params = [{name, start, min, max, c_end,
    a_end}], and the rule of one iteration."""

    def __init__(self, params, iterations, big_a, alpha, gamma, seed):
        self.params = params
        self.seed = seed
        self.schedules = [Schedule(iterations, p['c_end'], p['a_end'], big_a, alpha, gamma) for p in params]
        self.theta = [float(p['start']) for p in params]

    def signs(self, k):
        """The perturbation's signs of iteration k: the same on every run."""
        rng = random.Random(self.seed * 1000003 + k)
        return [rng.choice((-1, 1)) for _ in self.params]

    def clip(self, i, x):
        return min(max(x, self.params[i]['min']), self.params[i]['max'])

    def sides(self, k, signs):
        """The integer values of theta+ and theta- for iteration k."""
        plus, minus = [], []
        for i, s in enumerate(signs):
            c = self.schedules[i].c_k(k)
            plus.append(int(round(self.clip(i, self.theta[i] + c * s))))
            minus.append(int(round(self.clip(i, self.theta[i] - c * s))))
        return plus, minus

    def update(self, k, signs, r):
        """theta after iteration k, whose pair gave theta+ r points more than theta-."""
        for i, s in enumerate(signs):
            step = self.schedules[i].a_k(k) * r / (2 * self.schedules[i].c_k(k))
            self.theta[i] = self.clip(i, self.theta[i] + step * s)


def parse_args(argv):
    ap = argparse.ArgumentParser(description='SPSA of the tunables with the tuning engine')
    ap.add_argument('--engine', default=os.path.join(ROOT, 'build', 'quillfeint-tune'))
    ap.add_argument('--games', type=int, required=True, help='the budget: 2 games an iteration')
    ap.add_argument('--tc', default='8+0.08')
    ap.add_argument('--nodes', type=int, help='a node limit for every go, next to the clock')
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--scheduler', help='address of a running Dask scheduler')
    ap.add_argument('--threads', action='store_true', help='threads of this process, no Dask')
    ap.add_argument('--book')
    ap.add_argument('--plies', type=int, default=6)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--option', action='append', help='NAME=VALUE for both sides (default Use NNUE=true)')
    ap.add_argument('--tune', help='the tunables to tune, comma-separated (default: all)')
    ap.add_argument('--c-share', type=float, default=0.05, help="c_end as a share of a tunable's range")
    ap.add_argument('--r-end', type=float, default=0.002)
    ap.add_argument('--A-share', type=float, default=0.1, dest='a_share')
    ap.add_argument('--alpha', type=float, default=0.602)
    ap.add_argument('--gamma', type=float, default=0.101)
    ap.add_argument('--max-plies', type=int, default=400)
    ap.add_argument('--progress', type=float, default=10.0, help='seconds between progress lines')
    ap.add_argument('--out', required=True, help='the state, JSON lines')
    args = ap.parse_args(argv)
    args.base, args.inc = uci_match.time_control(args.tc, refuse)
    if args.games < 2 or args.jobs < 1:
        refuse('--games wants a pair or more and --jobs a count of one or more "%d %d"' % (args.games, args.jobs))
    if args.nodes is not None and args.nodes < 1:
        refuse('--nodes wants a count of one or more "%d"' % args.nodes)
    if not (0 < args.c_share <= 1 and args.r_end > 0 and args.a_share >= 0 and 0 < args.alpha <= 1
            and 0 < args.gamma <= 1):
        refuse('the schedule wants 0 < c-share <= 1, r-end > 0, A-share >= 0, 0 < alpha, gamma <= 1 "%g %g %g %g %g"'
               % (args.c_share, args.r_end, args.a_share, args.alpha, args.gamma))
    args.options = uci_match.parse_options(args.option or ['Use NNUE=true'])
    return args


def tuned_params(args, cmd):
    """The tunables to tune, each with its start (the engine's default), range
    and final gains; refuses an engine that does not list them."""
    names = tunable_names()
    if args.tune:
        wanted = [n for n in args.tune.split(',') if n]
        unknown = [n for n in wanted if n not in names]
        if unknown or not wanted:
            refuse('--tune names no tunable "%s"' % ','.join(unknown or [args.tune]))
        names = [n for n in names if n in wanted]
    spins = engine_spins(cmd)
    missing = [n for n in names if n not in spins]
    if missing:
        refuse('the engine lists no tunable %s: not a tuning build (make tune) "%s"' % (missing[0], ' '.join(cmd)))
    params = []
    for n in names:
        start, lo, hi = spins[n]
        c_end = max(args.c_share * (hi - lo), 1.0)
        params.append({'name': n, 'start': start, 'min': lo, 'max': hi, 'c_end': c_end,
                       'a_end': args.r_end * c_end ** 2})
    return params


def settings_of(args, params):
    """What a resumed run must share with the one that wrote the state."""
    return {'iterations': args.games // 2, 'tc': args.tc, 'nodes': args.nodes, 'book': args.book,
            'plies': None if args.book else args.plies, 'seed': args.seed, 'options': args.options,
            'alpha': args.alpha, 'gamma': args.gamma, 'A': args.a_share * (args.games // 2),
            'max_plies': args.max_plies, 'params': params}


def is_record(r, settings):
    """Whether r is an iteration's line of a state with these settings."""
    count, iterations = len(settings['params']), settings['iterations']
    return (isinstance(r, dict) and isinstance(r.get('k'), int) and 0 <= r['k'] < iterations
            and isinstance(r.get('theta'), list) and len(r['theta']) == count
            and all(isinstance(t, (int, float)) for t in r['theta']))


def read_state(path, settings):
    """The iterations already done, {k: record}, in the file's order; writes
    the first line of a new state. A last line cut short by a stop is dropped."""
    done = {}
    try:
        data = b''
        if os.path.exists(path):
            with open(path, 'rb') as f:
                data = f.read()
        good = data[:data.rfind(b'\n') + 1]
        if good:
            try:
                lines = good.decode().splitlines()
                first = json.loads(lines[0])
                records = [json.loads(line) for line in lines[1:]]
            except ValueError:
                refuse('"%s" is no state of this tool' % path)
            if not isinstance(first, dict) or 'settings' not in first or \
                    not all(is_record(r, settings) for r in records):
                refuse('"%s" is no state of this tool' % path)
            if first['settings'] != json.loads(json.dumps(settings)):
                refuse('"%s" was started with other settings (games, tc, book, seed, options, '
                       'schedule or tunables): give the same ones or another --out' % path)
            for r in records:
                done[r['k']] = r
            if len(good) != len(data):
                with open(path, 'wb') as f:
                    f.write(good)
            return done
        with open(path, 'w') as f:
            f.write(json.dumps({'settings': settings}) + '\n')
    except OSError as exc:
        refuse('cannot use the state "%s": %s' % (path, exc.strerror))
    return done


def setoption_lines(params, theta):
    return ''.join('setoption name %s value %d\n' % (p['name'], int(round(t))) for p, t in zip(params, theta))


def write_values(path, params, theta):
    tmp = path + '.tmp'
    with open(tmp, 'w') as f:
        f.write(setoption_lines(params, theta))
    os.replace(tmp, path)


def opening_source(args):
    """The opening of iteration k by uci_match's openings: the book's lines in
    its order, or random plies drawn from --seed."""
    made = []
    source = uci_match.openings(argparse.Namespace(book=args.book, seed=None if args.book else args.seed,
                                                   plies=args.plies))

    def opening(k):
        while len(made) <= k:
            made.append(next(source))
        return made[k]
    return opening


def moved_most(spsa, count=4):
    moves = sorted(((abs(t - p['start']) / max(p['c_end'], 1e-9), p['name'], p['start'], t)
                    for p, t in zip(spsa.params, spsa.theta)), reverse=True)
    return ', '.join('%s %d -> %.1f' % (n, s, t) for _, n, s, t in moves[:count])


def run(args, spsa, done, out, opening, runner_factory):
    """Plays the iterations not yet done; returns 130 when interrupted."""
    iterations = args.games // 2
    todo = iter([k for k in range(iterations) if k not in done])
    spec = {'engine1': args.cmd, 'engine2': args.cmd, 'option1': args.options, 'option2': args.options,
            'nodes1': args.nodes, 'nodes2': args.nodes, 'base': args.base, 'inc': args.inc,
            'max_plies': args.max_plies, 'adjudicate': 0, 'single': False}
    names = [p['name'] for p in spsa.params]
    inflight = {}
    points = [0.0, 0]  # theta+'s points, games
    faults = 0
    started = last = time.monotonic()
    runner = None
    status = 0
    waiting = next(todo, None)
    clean_stop.stop_cleanly_on_term()
    try:
        while waiting is not None or inflight:
            if runner is None:
                runner = runner_factory(args, spec)
            while waiting is not None and len(inflight) < runner.capacity():
                k = waiting
                signs = spsa.signs(k)
                plus, minus = spsa.sides(k, signs)
                runner.submit(k, opening(k), (args.options + [(n, str(v)) for n, v in zip(names, plus)],
                                              args.options + [(n, str(v)) for n, v in zip(names, minus)]))
                inflight[k] = (signs, plus, minus)
                waiting = next(todo, None)
            for k, games, failure in runner.poll(0.5):
                if failure:
                    raise RuntimeError(failure)
                with clean_stop.whole():  # an iteration counts once it is in the state
                    signs, plus, minus = inflight.pop(k)
                    y = sum(g['e1_points'] for g in games)
                    spsa.update(k, signs, 2 * y - 2)
                    bad = [g['reason'] for g in games if match_play.is_fault(g)]
                    faults += len(bad)
                    points[0] += y
                    points[1] += len(games)
                    done[k] = {'k': k, 'signs': signs, 'plus': plus, 'minus': minus, 'points': y,
                               'faults': bad, 'theta': list(spsa.theta)}
                    out.write(json.dumps(done[k]) + '\n')
                    out.flush()
                    write_values(args.values, spsa.params, spsa.theta)
            now = time.monotonic()
            if now - last >= args.progress:
                last = now
                minutes = max(now - started, 1e-9) / 60
                print('iteration %d/%d  theta+ %.1f%% of %d games  %.1f games/min  faults %d  moved: %s' % (
                    len(done), iterations, 100 * points[0] / max(points[1], 1), points[1],
                    points[1] / minutes, faults, moved_most(spsa)), file=sys.stderr, flush=True)
    except KeyboardInterrupt:
        status = 130
    except RuntimeError as exc:
        print('spsa(): the run stopped: %s' % exc, file=sys.stderr)
        status = 1
    finally:
        if runner is not None:
            runner.close()
    return status


def main(argv=None, runner_factory=uci_match.make_runner):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    args.cmd = shlex.split(args.engine)
    if not args.cmd:
        refuse('--engine names no program ""')
    params = tuned_params(args, args.cmd)
    if args.book:
        uci_match.read_book(args.book, None)  # refuses an unusable book now
    settings = settings_of(args, params)
    done = read_state(args.out, settings)
    iterations = args.games // 2
    spsa = Spsa(params, iterations, settings['A'], args.alpha, args.gamma, args.seed)
    if done:
        spsa.theta = list(list(done.values())[-1]['theta'])  # the state's last line is the latest
    args.values = os.path.splitext(args.out)[0] + '.uci'
    with open(args.out, 'a') as out:
        status = run(args, spsa, done, out, opening_source(args), runner_factory)
    write_values(args.values, params, spsa.theta)
    print('%d of %d iterations (%d games)' % (len(done), iterations, 2 * len(done)))
    for p, t in zip(params, spsa.theta):
        print('%-20s %6d -> %9.2f  (%d..%d)' % (p['name'], p['start'], t, p['min'], p['max']))
    sys.stdout.write(setoption_lines(params, spsa.theta))
    if status == 130:
        print('interrupted: the same command goes on from here')
    return status


if __name__ == '__main__':
    sys.exit(main())
