#!/usr/bin/env python3
"""The SPRT of tools/uci_match.py without engines: the worked tables of
docs/testing.md, the regularised degenerate tables, and simulated matches
whose pair results are drawn at a known Elo, which must accept H1 in about
alpha of the runs at elo0 and in about 1 - beta at elo1. The runner's
refusals of bad arguments need python-chess (../shared/clients) and are
skipped without it.

  sprt_test.py                              the tests
  sprt_test.py --rates RUNS ELO0 ELO1       the simulated error rates at length
"""
import os
import random
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import sprt  # noqa: E402


def simulate(elo0, elo1, true_elo, runs, seed, draw_rate=0.4):
    """The share of runs that accepted H1, and the mean pairs a run took."""
    cumulative, total = [], 0.0
    for p in sprt.pair_distribution(true_elo, draw_rate):
        total += p
        cumulative.append(total)
    test = sprt.Sprt(elo0, elo1, 0.05, 0.05)
    rng = random.Random(seed)
    accepted = pairs = 0
    for _ in range(runs):
        table = [0] * 5
        verdict = None
        while verdict is None:
            u = rng.random()
            table[next(i for i, c in enumerate(cumulative) if u < c or i == 4)] += 1
            verdict = test.verdict(table)
        accepted += verdict == 'H1'
        pairs += sum(table)
    return accepted / runs, pairs / runs


class WorkedTables(unittest.TestCase):
    # The two tables of docs/testing.md at [0, 10]: LLR, then pairs, mean and
    # variance of the regularised table.
    CASES = [
        ([10, 90, 260, 110, 30], 3.7202, (500, 0.53, 0.0441)),
        ([0, 0, 8, 0, 0], -0.0641, (8.8, 0.5, 0.0142045)),
    ]

    def test_llr_by_hand(self):
        for table, value, (n, mean, var) in self.CASES:
            with self.subTest(table=table):
                self.assertAlmostEqual(sprt.llr(table, 0, 10), value, places=4)
                got = sprt.moments(table)
                self.assertAlmostEqual(got[0], n, places=6)
                self.assertAlmostEqual(got[1], mean, places=6)
                self.assertAlmostEqual(got[2], var, places=6)

    def test_first_table_accepts_h1_and_estimates_its_elo(self):
        table = self.CASES[0][0]
        self.assertEqual(sprt.Sprt(0, 10).verdict(table), 'H1')
        self.assertIsNone(sprt.Sprt(0, 10, 0.01, 0.01).verdict(table))
        elo, lo, hi = sprt.elo_interval(table)
        self.assertAlmostEqual(elo, 20.87, places=2)
        self.assertLess(lo, elo)
        self.assertGreater(hi, elo)


class DegenerateTables(unittest.TestCase):
    def test_a_few_identical_pairs_never_end_a_test(self):
        test = sprt.Sprt(0, 5)
        for cell in range(5):
            table = [0] * 5
            table[cell] = 3
            with self.subTest(cell=cell):
                self.assertIsNone(test.verdict(table))

    def test_many_identical_pairs_end_it_the_right_way(self):
        test = sprt.Sprt(0, 5)
        self.assertEqual(test.verdict([0, 0, 0, 0, 40]), 'H1')
        self.assertEqual(test.verdict([40, 0, 0, 0, 0]), 'H0')
        self.assertEqual(test.verdict([0, 0, 400, 0, 0]), 'H0')  # all draws: not +5

    def test_no_pairs_is_no_evidence(self):
        self.assertEqual(sprt.llr([0] * 5, 0, 5), 0.0)

    def test_bad_hypotheses_are_refused(self):
        for args in [(5, 0), (0, 0), (0, 5, 0.0, 0.05), (0, 5, 0.05, 0.7)]:
            with self.subTest(args=args):
                self.assertRaises(ValueError, sprt.Sprt, *args)


class SimulatedMatches(unittest.TestCase):
    # Wide bounds and 300 runs a hypothesis: about a second. The seed fixes the
    # draws, so the shares are the same on every machine.
    def test_error_rates(self):
        at_elo0, _ = simulate(0, 40, 0, 300, seed=1)
        at_elo1, _ = simulate(0, 40, 40, 300, seed=2)
        self.assertTrue(0.01 <= at_elo0 <= 0.10, at_elo0)
        self.assertTrue(0.90 <= at_elo1 <= 0.99, at_elo1)

    def test_pair_distribution_has_the_elo_and_draws_asked(self):
        probs = sprt.pair_distribution(50, 0.3)
        self.assertAlmostEqual(sum(probs), 1.0)
        mean = sum(p * i / 4 for i, p in enumerate(probs))
        self.assertAlmostEqual(sprt.elo_of_score(mean), 50, places=6)


@unittest.skipUnless(os.path.isdir(os.path.join(ROOT, '..', 'shared', 'clients', 'chess')),
                     'no python-chess in ../shared/clients')
class RunnerRefusals(unittest.TestCase):
    def test_bad_arguments_get_status_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            bad_book = os.path.join(tmp, 'bad.epd')
            with open(bad_book, 'w') as f:
                f.write('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\nnot a position\n')
            cases = [
                (['--sprt', '5,0'], '--sprt wants'),
                (['--sprt', 'five'], '--sprt wants'),
                (['--sprt', '0,5', '--single'], '--single'),
                (['--tc', '8'], '--tc wants'),
                (['--book', os.path.join(tmp, 'none.epd')], 'cannot read the book'),
                (['--book', bad_book], 'line 2 of the book'),
                (['--option1', 'Hash'], 'NAME=VALUE'),
            ]
            for extra, message in cases:
                with self.subTest(args=extra):
                    run = subprocess.run(
                        [sys.executable, os.path.join(ROOT, 'tools', 'uci_match.py'),
                         '--engine1', '/nonexistent', '--engine2', '/nonexistent'] + extra,
                        capture_output=True, text=True, timeout=60)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertIn('uci_match(): ', run.stderr)
                    self.assertIn(message, run.stderr)


if __name__ == '__main__':
    if len(sys.argv) == 5 and sys.argv[1] == '--rates':
        runs, elo0, elo1 = int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
        for name, true_elo, seed in (('elo0', elo0, 11), ('elo1', elo1, 12)):
            share, mean_pairs = simulate(elo0, elo1, true_elo, runs, seed)
            print('true Elo %+g (%s): H1 accepted in %.2f %% of %d runs, %.0f pairs a run'
                  % (true_elo, name, 100 * share, runs, mean_pairs))
        sys.exit(0)
    unittest.main()
