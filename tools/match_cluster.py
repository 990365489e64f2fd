"""The game pairs of uci_match.py as Dask tasks: on a running cluster (a
scheduler's address) or on a local one of single-threaded workers, each
pinned to a core of its own where the machine allows.

The workers need nothing of this project: the client ships, in one zip that
every worker (also one that joins later) puts on its sys.path, python-chess's
source, the modules a task runs (python_chess, match_play, sprt) and the
engine files under test, which match_play unpacks into the worker's folder.
An engine given as a program under /usr (a Debian package) is not shipped:
the workers must have it installed.

A task that dies with its worker is played again by the scheduler (and by
the runner when the scheduler gives up on it); a pair is counted once, when
its result comes back.
"""
import hashlib
import io
import logging
import os
import tempfile
import time
import uuid
import zipfile

import distributed

import match_play
import python_chess

TOOLS = os.path.dirname(os.path.abspath(__file__))
MODULES = ('python_chess.py', 'match_play.py', 'sprt.py')


def shipped_name(path):
    """The zip member of an engine file: SHIPPED/digest/file name."""
    with open(path, 'rb') as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    return '%s/%s/%s' % (match_play.SHIPPED, digest, os.path.basename(path))


def ships(cmd):
    """Whether an engine command's program is a file to ship."""
    path = os.path.abspath(cmd[0])
    return os.path.isfile(path) and not path.startswith('/usr/')


def make_zip(spec):
    """The zip of everything a task needs, and spec with the shipped engines
    named in it ('ship1', 'ship2')."""
    buf = io.BytesIO()
    spec = dict(spec)
    with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:
        chess_dir = os.path.join(python_chess.CLIENTS, 'chess')
        for name in sorted(os.listdir(chess_dir)):
            if name.endswith(('.py', '.typed')):
                z.write(os.path.join(chess_dir, name), 'chess/' + name)
        for name in MODULES:
            z.write(os.path.join(TOOLS, name), name)
        done = set()
        for side in ('1', '2'):
            cmd = spec['engine' + side]
            if ships(cmd):
                member = shipped_name(cmd[0])
                if member not in done:
                    z.write(os.path.abspath(cmd[0]), member)
                    done.add(member)
                spec['ship' + side] = member
    return buf.getvalue(), spec


def local_cluster(jobs):
    """A local cluster of `jobs` single-threaded worker processes."""
    return distributed.LocalCluster(n_workers=jobs, threads_per_worker=1, processes=True,
                                    dashboard_address=None, memory_limit=0,
                                    silence_logs=logging.ERROR)


def pin_workers(client):
    """Pins each worker to a core of this process's own set, in turn."""
    cores = sorted(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else []
    if not cores:
        return
    for k, address in enumerate(sorted(client.scheduler_info()['workers'])):
        client.run(match_play.pin_threads, cores[k % len(cores)], workers=[address])


class ClusterRunner:
    """Submits pairs as tasks and hands back the finished ones."""

    def __init__(self, spec, scheduler=None, jobs=2):
        self.cluster = None if scheduler else local_cluster(jobs)
        self.client = distributed.Client(scheduler or self.cluster, set_as_default=False)
        data, self.spec = make_zip(spec)
        # Named by its contents: another run on the same cluster ships its own.
        self.tmp = tempfile.TemporaryDirectory()
        path = os.path.join(self.tmp.name, 'quillfeint-match-%s.zip' % hashlib.sha256(data).hexdigest()[:16])
        with open(path, 'wb') as f:
            f.write(data)
        self.client.upload_file(path)
        if self.cluster is not None:
            pin_workers(self.client)
        self.stop_name = 'quillfeint-stop-%s' % uuid.uuid4().hex
        self.stop = distributed.Event(self.stop_name, client=self.client)
        self.pending = distributed.as_completed([], loop=self.client.loop, with_results=False)
        self.pairs = {}  # key: (pair, start, future)

    def capacity(self):
        """Pairs to keep in flight: two per worker thread, so none waits."""
        threads = sum(self.client.nthreads().values())
        return max(2 * threads, 2)

    def submit(self, pair, start):
        future = self.client.submit(match_play.cluster_pair, self.spec, pair, start, self.stop_name,
                                    key='pair-%d-%s' % (pair, uuid.uuid4().hex[:8]), pure=False)
        self.pairs[future.key] = (pair, start, future)
        self.pending.add(future)

    def poll(self, timeout):
        """Finished pairs as (pair, games, error) within about timeout seconds."""
        out = []
        try:
            batch = self.pending.next_batch(block=False)
        except StopIteration:
            batch = []
        if not batch:
            time.sleep(timeout)
            return out
        for future in batch:
            pair, start, _ = self.pairs.pop(future.key)
            if future.status == 'finished':
                games = future.result()
                if games is not None:
                    out.append((pair, games, None))
            elif isinstance(future.exception(), distributed.scheduler.KilledWorker):
                self.submit(pair, start)  # the scheduler gave up after workers died: again
            else:
                out.append((pair, None, '%s: %s' % (type(future.exception()).__name__,
                                                     future.exception())))
        return out

    def close(self):
        try:
            self.stop.set()
            self.client.cancel([f for _, _, f in self.pairs.values()])
            self.client.close()
        finally:
            if self.cluster is not None:
                self.cluster.close()
            self.tmp.cleanup()
