#!/usr/bin/env python3
"""spsa.py: the update rule and its schedules on a fake match (theta+ wins
its pair when it lies nearer a target), the bounds, a run stopped and
resumed that ends where an unbroken run ends, bad arguments refused with
status 2, and a short real run of the tuning engine whose values the engine
takes. Skipped without python-chess.

  spsa_test.py TUNING_ENGINE NORMAL_ENGINE
"""
import math
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
CLIENTS = os.path.join(ROOT, '..', 'shared', 'clients')
TUNE_ENGINE = NORMAL_ENGINE = None
sys.path.insert(0, os.path.join(ROOT, 'tools'))


class FakeRunner:
    """Plays each pair at once, one at a time: the pair's first game is won by
    the side whose first tunable lies nearer its target (drawn when both are
    as near), the second game by the second tunable. Stops (as Ctrl-C would)
    after stop_after pairs when given."""

    def __init__(self, targets, stop_after=None):
        self.targets, self.stop_after = targets, stop_after
        self.done, self.sent = [], []

    def __call__(self, args, spec):
        return self

    def capacity(self):
        return 1

    def submit(self, pair, start, options):
        values = [{n: int(v) for n, v in side if n in self.targets} for side in options]
        self.sent.append(values)
        games = []
        for name, target in self.targets.items():
            near = [abs(side[name] - target) for side in values]
            points = 1.0 if near[0] < near[1] else 0.0 if near[0] > near[1] else 0.5
            games.append({'e1_points': points, 'reason': 'checkmate'})
        self.done.append((pair, games, None))

    def poll(self, timeout):
        if self.stop_after is not None and self.stop_after <= 0:
            raise KeyboardInterrupt
        out, self.done = self.done, []
        if self.stop_after is not None:
            self.stop_after -= len(out)
        return out

    def close(self):
        pass


def state_theta(path):
    import json
    with open(path) as f:
        lines = [json.loads(line) for line in f]
    return lines[-1]['theta'], len(lines) - 1


@unittest.skipUnless(os.path.isdir(os.path.join(CLIENTS, 'chess')), 'no python-chess in ../shared/clients')
class Spsa(unittest.TestCase):
    def setUp(self):
        import spsa
        self.spsa = spsa
        self.tmp = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.tmp.name, 'state.jsonl')

    def tearDown(self):
        self.tmp.cleanup()

    # Larger gains than a real run's, so that a few hundred fake pairs show
    # where theta goes.
    def drive(self, runner, *extra, games=400):
        argv = ['--engine', TUNE_ENGINE, '--games', str(games), '--out', self.out, '--r-end', '0.05',
                '--tune', 'RfpMargin,LmrDivisor', '--progress', '1000'] + list(extra)
        with open(os.devnull, 'w') as quiet:
            old = sys.stdout
            sys.stdout = quiet
            try:
                return self.spsa.main(argv, runner_factory=runner)
            finally:
                sys.stdout = old

    def test_schedules_end_at_their_final_gains(self):
        s = self.spsa.Schedule(1000, 8.5, 0.1445, 100, 0.602, 0.101)
        self.assertAlmostEqual(s.c_k(999), 8.5)
        self.assertAlmostEqual(s.a_k(999), 0.1445 * ((100 + 1000) / (100 + 1000)) ** 0.602)
        self.assertAlmostEqual(s.c_k(0), 8.5 * 1000 ** 0.101)
        self.assertAlmostEqual(s.a_k(0), 0.1445 * (1100 / 101) ** 0.602)

    def test_one_update_moves_along_the_signs(self):
        params = [{'name': 'X', 'start': 100, 'min': 0, 'max': 200, 'c_end': 10, 'a_end': 0.2},
                  {'name': 'Y', 'start': 50, 'min': 0, 'max': 60, 'c_end': 2, 'a_end': 0.008}]
        s = self.spsa.Spsa(params, 100, 10, 0.602, 0.101, seed=3)
        signs = [1, -1]
        plus, minus = s.sides(0, signs)
        c0 = [10 * 100 ** 0.101, 2 * 100 ** 0.101]
        self.assertEqual(plus, [round(100 + c0[0]), round(50 - c0[1])])
        self.assertEqual(minus, [round(100 - c0[0]), round(50 + c0[1])])
        s.update(0, signs, 2)  # theta+ won both games
        a0 = [0.2 * (110 / 11) ** 0.602, 0.008 * (110 / 11) ** 0.602]
        self.assertAlmostEqual(s.theta[0], 100 + a0[0] * 2 / (2 * c0[0]))
        self.assertAlmostEqual(s.theta[1], 50 - a0[1] * 2 / (2 * c0[1]))
        self.assertEqual(s.signs(7), s.signs(7))

    def test_theta_goes_towards_the_better_values(self):
        runner = FakeRunner({'RfpMargin': 150, 'LmrDivisor': 230})
        self.assertEqual(self.drive(runner), 0)
        theta, done = state_theta(self.out)
        self.assertEqual(done, 200)
        self.assertGreater(theta[1], 110)  # RfpMargin, from 80 (list order: LmrDivisor first)
        self.assertLess(abs(theta[0] - 230), 40)
        with open(os.path.splitext(self.out)[0] + '.uci') as f:
            lines = f.read().splitlines()
        self.assertEqual(lines, ['setoption name LmrDivisor value %d' % round(theta[0]),
                                 'setoption name RfpMargin value %d' % round(theta[1])])

    def test_theta_and_every_value_sent_stay_within_the_ranges(self):
        runner = FakeRunner({'RfpMargin': 1000, 'LmrDivisor': -1000})
        self.assertEqual(self.drive(runner, '--r-end', '0.2'), 0)
        theta, _ = state_theta(self.out)
        self.assertEqual(theta, [100, 200])  # LmrDivisor 100..500, RfpMargin 30..200
        for side in (v for pair in runner.sent for v in pair):
            self.assertTrue(30 <= side['RfpMargin'] <= 200 and 100 <= side['LmrDivisor'] <= 500, side)

    def test_a_stopped_run_resumes_and_ends_as_an_unbroken_one(self):
        self.assertEqual(self.drive(FakeRunner({'RfpMargin': 150, 'LmrDivisor': 300})), 0)
        unbroken = state_theta(self.out)
        os.remove(self.out)
        self.assertEqual(self.drive(FakeRunner({'RfpMargin': 150, 'LmrDivisor': 300}, stop_after=57)), 130)
        self.assertEqual(state_theta(self.out)[1], 57)
        with open(self.out, 'a') as f:
            f.write('{"k": 57, "sig')  # a line cut short by a kill
        self.assertEqual(self.drive(FakeRunner({'RfpMargin': 150, 'LmrDivisor': 300})), 0)
        self.assertEqual(state_theta(self.out), unbroken)
        # Other settings on the same state are refused.
        with self.assertRaises(SystemExit) as cm:
            self.drive(FakeRunner({}), '--gamma', '0.2')
        self.assertEqual(cm.exception.code, 2)

    def test_bad_arguments_get_status_2(self):
        base = ['--engine', TUNE_ENGINE, '--out', self.out, '--games', '10']
        cases = [
            (['--games', '1'], '--games wants a pair or more'),
            (['--jobs', '0'], '--games wants a pair or more and --jobs'),
            (['--tc', '8'], '--tc wants BASE+INC'),
            (['--nodes', '0'], '--nodes wants a count'),
            (['--tune', 'RfpMargin,NoSuchThing'], '--tune names no tunable "NoSuchThing"'),
            (['--engine', NORMAL_ENGINE], 'not a tuning build'),
            (['--engine', os.path.join(self.tmp.name, 'missing')], 'cannot run the engine'),
            (['--book', os.path.join(self.tmp.name, 'missing.epd')], 'cannot read the book'),
            (['--option', 'Hash'], 'an option wants NAME=VALUE'),
            (['--c-share', '0'], 'the schedule wants'),
        ]
        for extra, message in cases:
            with self.subTest(args=extra):
                run = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'spsa.py')] + base + extra,
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(self.out))
        # States it cannot use.
        run = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'spsa.py')] + base +
                             ['--out', os.path.join(self.tmp.name, 'no', 'such', 'state.jsonl')],
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 2)
        self.assertIn('cannot use the state', run.stderr)
        for text in ('not json\n', '{"settings": {}}\n{"k": 0}\n', '\xff\xfe\n'):
            with self.subTest(state=text):
                with open(self.out, 'w', encoding='latin-1') as f:
                    f.write(text)
                run = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'spsa.py')] + base,
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 2)
                self.assertIn('is no state of this tool', run.stderr)

    # On a local cluster of two workers (on threads where Dask is missing).
    def test_a_short_real_run_gives_values_the_engine_takes(self):
        run = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'spsa.py'), '--engine', TUNE_ENGINE,
                              '--games', '4', '--nodes', '300', '--tc', '60+1', '--max-plies', '40',
                              '--jobs', '2', '--out', self.out],
                             capture_output=True, text=True, timeout=600)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(state_theta(self.out)[1], 2)
        with open(os.path.splitext(self.out)[0] + '.uci') as f:
            lines = f.read()
        engine = subprocess.run([TUNE_ENGINE], input=lines + 'isready\nquit\n', capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(engine.stdout.count('setoption():'), 0, engine.stdout)
        self.assertIn('readyok', engine.stdout)
        self.assertEqual(len(lines.splitlines()), len(self.spsa.tunable_names()))


if __name__ == '__main__':
    TUNE_ENGINE = os.path.abspath(sys.argv.pop(1))
    NORMAL_ENGINE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
