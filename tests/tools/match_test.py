#!/usr/bin/env python3
"""uci_match.py (on threads) and make_book.py with the engine, at a few
hundred nodes a move: the book's openings in order (and shuffled by --seed) each twice with
colours swapped, the PGN beside the results read back by python-chess, a run
resumed from a file cut short, a resume from other openings refused, a run
started as a background job (SIGINT ignored) stopped cleanly by SIGTERM with
its totals saying what the file holds, and a small book made by make_book.py.
Skipped without python-chess (the clean stop's own test runs without it).

  match_test.py ENGINE
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
CLIENTS = os.path.join(ROOT, '..', 'shared', 'clients')
ENGINE = None

BOOK = [
    'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -',
    'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -',
    'rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -',
]


def match(*extra):
    return subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'uci_match.py'),
                           '--engine1', ENGINE, '--engine2', ENGINE, '--nodes1', '200',
                           '--nodes2', '150', '--tc', '60+1', '--max-plies', '40',
                           '--jobs', '2', '--threads'] + list(extra),
                          capture_output=True, text=True, timeout=600)


def records(path):
    with open(path) as f:
        return [json.loads(line) for line in f]


def text(path):
    with open(path) as f:
        return f.read()


@unittest.skipUnless(os.path.isdir(os.path.join(CLIENTS, 'chess')), 'no python-chess in ../shared/clients')
class Match(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.book = os.path.join(self.tmp.name, 'book.epd')
        with open(self.book, 'w') as f:
            f.write('\n'.join(BOOK) + '\n')
        self.out = os.path.join(self.tmp.name, 'games.jsonl')

    def tearDown(self):
        self.tmp.cleanup()

    def test_book_in_order_each_twice_and_the_pgn_reads_back(self):
        run = match('--book', self.book, '--games', '6', '--out', self.out)
        self.assertEqual(run.returncode, 0, run.stderr)
        games = sorted(records(self.out), key=lambda g: (g['pair'], not g['e1_white']))
        self.assertEqual([(g['pair'], g['fen'].rsplit(' ', 2)[0], g['e1_white']) for g in games],
                         [(p, BOOK[p], w) for p in range(3) for w in (True, False)])
        for g in games:
            for field in ('result', 'e1_points', 'reason', 'opening', 'moves', 'worker'):
                self.assertIn(field, g)
        sys.path.insert(0, CLIENTS)
        import chess.pgn
        read = []
        with open(os.path.splitext(self.out)[0] + '.pgn') as f:
            while (game := chess.pgn.read_game(f)) is not None:
                self.assertEqual(game.errors, [])
                read.append(game)
        by_round = {g.headers['Round']: g for g in read}
        for g in games:
            game = by_round['%d.%d' % (g['pair'] + 1, 1 if g['e1_white'] else 2)]
            self.assertEqual(game.headers['FEN'], g['fen'])
            self.assertEqual(game.headers['Result'], g['result'])
            self.assertEqual([m.uci() for m in game.mainline_moves()], [m[5] for m in g['moves']])

    def test_seed_shuffles_the_book(self):
        run = match('--book', self.book, '--games', '6', '--seed', '3', '--out', self.out)
        self.assertEqual(run.returncode, 0, run.stderr)
        fens = {g['pair']: g['fen'].rsplit(' ', 2)[0] for g in records(self.out)}
        self.assertEqual(sorted(fens.values()), sorted(BOOK))
        self.assertNotEqual([fens[p] for p in range(3)], BOOK)

    def test_resume_plays_only_what_is_missing(self):
        run = match('--games', '4', '--out', self.out)
        self.assertEqual(run.returncode, 0, run.stderr)
        first = records(self.out)
        pair0 = [g for g in first if g['pair'] == 0]
        # Pair 0 whole, one game of pair 1, and half a line: as a kill leaves it.
        with open(self.out, 'w') as f:
            f.write(''.join(json.dumps(g) + '\n' for g in pair0))
            f.write(json.dumps([g for g in first if g['pair'] == 1][0]) + '\n')
            f.write('{"result": "1-')
        run = match('--games', '6', '--out', self.out)
        self.assertEqual(run.returncode, 0, run.stderr)
        again = records(self.out)
        self.assertEqual(sorted(g['pair'] for g in again), [0, 0, 1, 1, 2, 2])
        self.assertEqual([g for g in again if g['pair'] == 0], pair0)
        self.assertIn('final: 6 games', run.stdout)
        pgn = text(os.path.splitext(self.out)[0] + '.pgn')
        self.assertEqual(pgn.count('[Event '), 6)

    def test_sigterm_stops_a_background_run_cleanly(self):
        # As a script's background job runs it: SIGINT ignored, so only SIGTERM can stop it.
        def background():
            signal.signal(signal.SIGINT, signal.SIG_IGN)
        proc = subprocess.Popen([sys.executable, os.path.join(ROOT, 'tools', 'uci_match.py'),
                                 '--engine1', ENGINE, '--engine2', ENGINE, '--nodes1', '200', '--nodes2', '150',
                                 '--tc', '60+1', '--max-plies', '40', '--jobs', '2', '--threads',
                                 '--games', '400', '--out', self.out],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                preexec_fn=background)
        try:
            deadline = time.monotonic() + 300
            while not (os.path.exists(self.out) and os.path.getsize(self.out) > 0):
                self.assertLess(time.monotonic(), deadline, 'no pair written')
                time.sleep(0.2)
            proc.send_signal(signal.SIGTERM)
            output, _ = proc.communicate(timeout=120)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.assertEqual(proc.returncode, 130, output)
        self.assertIn('interrupted: the same command goes on from here', output)
        played = records(self.out)  # every line whole
        self.assertLess(len(played), 400)
        self.assertIn('final: %d games' % len(played), output)

    def test_resume_from_other_openings_is_refused(self):
        self.assertEqual(match('--games', '2', '--out', self.out).returncode, 0)
        run = match('--games', '4', '--seed', '9', '--out', self.out)
        self.assertEqual(run.returncode, 2)
        self.assertIn('another opening', run.stderr)


class CleanStop(unittest.TestCase):
    def test_a_stop_during_a_whole_block_comes_after_it(self):
        sys.path.insert(0, os.path.join(ROOT, 'tools'))
        import clean_stop
        previous = (signal.getsignal(signal.SIGTERM), signal.getsignal(signal.SIGINT))
        try:
            clean_stop.stop_cleanly_on_term()
            done = []
            with self.assertRaises(KeyboardInterrupt):
                with clean_stop.whole():
                    os.kill(os.getpid(), signal.SIGTERM)
                    time.sleep(0.05)  # the handler has run by now: it must not cut the block
                    done.append('counted and written')
            self.assertEqual(done, ['counted and written'])
            with self.assertRaises(KeyboardInterrupt):  # outside a block: at once
                os.kill(os.getpid(), signal.SIGTERM)
                time.sleep(5)
        finally:
            signal.signal(signal.SIGTERM, previous[0])
            signal.signal(signal.SIGINT, previous[1])


@unittest.skipUnless(os.path.isdir(os.path.join(CLIENTS, 'chess')), 'no python-chess in ../shared/clients')
class MakeBook(unittest.TestCase):
    def test_a_small_book(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'book.epd')
            run = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'make_book.py'),
                                  '--engine', ENGINE, '--positions', '4', '--pv-nodes', '300',
                                  '--nodes', '1000', '--low', '-1000', '--high', '1000',
                                  '--jobs', '2', '--out', out], capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = text(out).splitlines()
            self.assertEqual(len(lines), 4)
            self.assertEqual(len(set(lines)), 4)
            sys.path.insert(0, CLIENTS)
            import chess
            for line in lines:
                self.assertEqual(len(line.split()), 4)
                board = chess.Board(line + ' 0 1')
                self.assertTrue(board.is_valid())
                self.assertEqual(line.split()[0].count('/'), 7)

    def test_bad_arguments_get_status_2(self):
        for extra in (['--positions', '0'], ['--min-plies', '9', '--max-plies', '8'], ['--option', 'x']):
            with self.subTest(args=extra):
                run = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'make_book.py'),
                                      '--engine', ENGINE, '--out', os.devnull] + extra,
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 2)
                self.assertIn('make_book(): ', run.stderr)


if __name__ == '__main__':
    ENGINE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
