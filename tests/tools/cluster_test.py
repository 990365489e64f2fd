#!/usr/bin/env python3
"""uci_match.py and datagen_cluster.py on Dask clusters, with the engine at a
few hundred nodes a move: a local cluster of two workers plays a short match
and a short data run, resumed after a cut; then a scheduler
and two workers started here as processes of their own on 127.0.0.1, each in
an empty folder, play an SPRT of full strength against UCI_Elo 400 that must
accept H1, with the engine file that the client was given deleted as soon as
the client is under way (only the engine the tasks carry can play), and that
leave no engine behind on the workers when it ends; and a
worker killed in the middle of a match loses no pair and counts none twice.
Every process started here is stopped at the end. Skipped without Dask or
python-chess.

  cluster_test.py ENGINE [DATAGEN]
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
CLIENTS = os.path.join(ROOT, '..', 'shared', 'clients')
MATCH = os.path.join(ROOT, 'tools', 'uci_match.py')
ENGINE = None
DATAGEN = None

try:
    import distributed  # noqa: F401
    DASK = True
except ImportError:
    DASK = False


def records(path):
    with open(path) as f:
        return [json.loads(line) for line in f]


def start(args, cwd, log):
    """A process in a session of its own, so that its children (the workers'
    engines) are stopped with it."""
    return subprocess.Popen(args, cwd=cwd, stdout=log, stderr=subprocess.STDOUT,
                            start_new_session=True)


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def children(pid):
    try:
        with open('/proc/%d/task/%d/children' % (pid, pid)) as f:
            return f.read().split()
    except OSError:
        return []


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError('gave up waiting for ' + what)
        time.sleep(0.2)


def match_args(engine, *extra, plies=60):
    return [sys.executable, MATCH, '--engine1', engine, '--engine2', engine, '--nodes1', '300',
            '--nodes2', '300', '--tc', '60+1', '--max-plies', str(plies), '--progress', '0.5'] + list(extra)


@unittest.skipUnless(DASK, 'no Dask (python3-distributed) for %s' % sys.executable)
@unittest.skipUnless(os.path.isdir(os.path.join(CLIENTS, 'chess')), 'no python-chess in ../shared/clients')
class LocalCluster(unittest.TestCase):
    def test_two_workers_play_a_short_match(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'games.jsonl')
            run = subprocess.run(match_args(ENGINE, '--games', '6', '--jobs', '2', '--out', out),
                                 capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn('final: 6 games', run.stdout)
            games = records(out)
            self.assertEqual(sorted(g['pair'] for g in games), [0, 0, 1, 1, 2, 2])
            self.assertTrue(all(g['worker'].startswith('tcp://127.0.0.1:') for g in games))

    def test_a_short_data_run_resumes_after_a_cut(self):
        if DATAGEN is None:
            self.skipTest('no datagen program given')
        settings = ['--nodes', '200', '--hash', '1', '--max-plies', '60', '--seed', '3']
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'data')

            def run(positions):
                return subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'datagen_cluster.py'),
                                       '--datagen', DATAGEN, '--out', out, '--positions', positions,
                                       '--batch-games', '2', '--jobs', '2'] + settings,
                                      capture_output=True, text=True, timeout=600)

            first = run('150')
            self.assertEqual(first.returncode, 0, first.stderr)
            data, state = os.path.join(out, 'shard-cluster.bin'), os.path.join(out, 'cluster.state')
            # A stop in the middle of an append: half a record and half a state line more.
            with open(data, 'ab') as f:
                f.write(b'\0' * 16)
            with open(state, 'a') as f:
                f.write('9 99')
            again = run('300')
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertIn('resumes after', again.stderr)
            lines = [tuple(map(int, line.split())) for line in open(state).read().splitlines()]
            batches = [b for b, _, _ in lines]
            self.assertEqual(len(batches), len(set(batches)))
            self.assertGreaterEqual(lines[-1][1], 300)
            self.assertEqual(os.path.getsize(data), lines[-1][2])
            self.assertEqual(lines[-1][2], 32 * lines[-1][1])
            # A batch's records are datagen's own games of its numbers.
            with open(data, 'rb') as f:
                records = f.read()
            start = 0
            played = {}
            for batch, _, end in lines:
                one = os.path.join(tmp, 'one.bin')
                r = subprocess.run([DATAGEN, '--batch', str(2 * batch), '--games', '2', '--out', one] + settings,
                                   capture_output=True, timeout=300)
                self.assertEqual(r.returncode, 0)
                with open(one, 'rb') as f:
                    played[batch] = f.read()
                self.assertTrue(played[batch] == records[start:end], 'batch %d' % batch)
                start = end
            # In batch order, whatever order the batches came in.
            ordered = os.path.join(tmp, 'ordered.bin')
            r = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'datagen_cluster.py'), '--out', out,
                                '--in-order', ordered], capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(ordered, 'rb') as f:
                self.assertTrue(f.read() == b''.join(played[b] for b in sorted(played)))
            self.assertEqual(os.path.getsize(data), lines[-1][2])  # the run's own files untouched


    def test_a_data_run_stops_on_sigterm_with_whole_batches(self):
        if DATAGEN is None:
            self.skipTest('no datagen program given')
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'data')
            with open(os.path.join(tmp, 'log'), 'w') as log:
                proc = subprocess.Popen([sys.executable, os.path.join(ROOT, 'tools', 'datagen_cluster.py'),
                                         '--datagen', DATAGEN, '--out', out, '--positions', '100000000',
                                         '--batch-games', '1', '--jobs', '2', '--nodes', '200', '--hash', '1'],
                                        stdout=subprocess.PIPE, stderr=log, text=True, start_new_session=True)
                try:
                    state = os.path.join(out, 'cluster.state')
                    wait_for(lambda: os.path.exists(state) and os.path.getsize(state) > 0, 300, 'a batch')
                    proc.send_signal(signal.SIGTERM)
                    output, _ = proc.communicate(timeout=120)
                finally:
                    stop(proc)
            self.assertEqual(proc.returncode, 130, output)
            self.assertIn('datagen_cluster: done:', output)
            lines = open(state).read().splitlines()
            self.assertEqual(os.path.getsize(os.path.join(out, 'shard-cluster.bin')), int(lines[-1].split()[2]))


@unittest.skipUnless(DASK, 'no Dask (python3-distributed) for %s' % sys.executable)
@unittest.skipUnless(os.path.isdir(os.path.join(CLIENTS, 'chess')), 'no python-chess in ../shared/clients')
class SeparateProcesses(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.procs = []
        cls.addClassCleanup(cls.tmp.cleanup)
        cls.addClassCleanup(lambda: [stop(p) for p in cls.procs])
        folder = {}
        for name in ('scheduler', 'worker0', 'worker1', 'client'):
            folder[name] = os.path.join(cls.tmp.name, name)
            os.mkdir(folder[name])
        cls.folder = folder
        cls.log = open(os.path.join(cls.tmp.name, 'cluster.log'), 'w')
        cls.addClassCleanup(cls.log.close)
        address_file = os.path.join(folder['scheduler'], 'scheduler.json')
        cls.procs.append(start([sys.executable, '-m', 'distributed.cli.dask_scheduler',
                                '--host', '127.0.0.1', '--port', '0', '--no-dashboard',
                                '--scheduler-file', address_file], folder['scheduler'], cls.log))
        wait_for(lambda: os.path.exists(address_file) and os.path.getsize(address_file) > 0, 120,
                 'the scheduler')
        time.sleep(0.5)
        with open(address_file) as f:
            cls.address = json.load(f)['address']
        cls.workers = []
        for name in ('worker0', 'worker1'):
            w = start([sys.executable, '-m', 'distributed.cli.dask_worker', cls.address,
                       '--nthreads', '1', '--no-nanny', '--no-dashboard', '--name', name,
                       '--local-directory', folder[name]], folder[name], cls.log)
            cls.procs.append(w)
            cls.workers.append(w)

    def client_engine(self):
        # A copy of the engine only the client knows of, deleted below.
        path = os.path.join(self.folder['client'], 'qf-under-test')
        shutil.copy(ENGINE, path)
        return path

    def test_1_sprt_with_the_shipped_engine_accepts_h1(self):
        engine = self.client_engine()
        out = os.path.join(self.folder['client'], 'sprt.jsonl')
        args = match_args(engine, '--option2', 'UCI_LimitStrength=true', '--option2', 'UCI_Elo=400',
                          '--sprt', '0,200', '--games', '60', '--scheduler', self.address, '--out', out,
                          plies=400)  # long enough to mate: a draw by the ply limit is no evidence
        client = subprocess.Popen(args, cwd=self.folder['client'], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, start_new_session=True)
        self.procs.append(client)
        # The first progress line comes once the client has packed what it ships.
        line = client.stderr.readline()
        while line and ' games ' not in line:
            line = client.stderr.readline()
        os.remove(engine)
        stdout, stderr = client.communicate(timeout=600)
        self.assertEqual(client.returncode, 0, stderr)
        self.assertIn('H1 accepted', stdout)
        games = records(out)
        self.assertLessEqual(len(games), 60)
        self.assertTrue({g['worker'] for g in games} <= set(self.worker_addresses()))
        # The workers outlive the run; the engines it started on them do not.
        wait_for(lambda: not any(children(w.pid) for w in self.workers), 60, 'the engines to quit')

    def test_2_a_killed_worker_loses_no_pair(self):
        engine = self.client_engine()
        out = os.path.join(self.folder['client'], 'kill.jsonl')
        log = os.path.join(self.folder['client'], 'kill.log')
        with open(log, 'w') as f:
            client = start(match_args(engine, '--games', '16', '--scheduler', self.address, '--out', out),
                           self.folder['client'], f)
        self.procs.append(client)
        wait_for(lambda: os.path.exists(out) and len(records(out)) >= 2, 300, 'the first pair')
        stop(self.workers[0])
        with open(log) as f:
            self.assertEqual(client.wait(timeout=600), 0, f.read())
        games = records(out)
        self.assertEqual(sorted(g['pair'] for g in games), sorted(list(range(8)) * 2))
        for pair in range(8):
            self.assertEqual(sorted(g['e1_white'] for g in games if g['pair'] == pair), [False, True])

    def worker_addresses(self):
        with distributed.Client(self.address, timeout=60) as c:
            return list(c.scheduler_info()['workers'])


if __name__ == '__main__':
    ENGINE = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and os.path.isfile(sys.argv[1]):
        DATAGEN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
