"""The client's side of the Dask tools (uci_match.py's game pairs,
datagen_cluster.py's batches of games): a running cluster (a scheduler's
address) or a local one of single-threaded workers, each pinned to a core of
its own where the machine allows.

The workers need nothing of this project: the client ships, in one zip that
every worker (also one that joins later) puts on its sys.path, python-chess's
source, the modules the tasks run (MODULES) and the program files under test
(the engines, datagen, a network), which cluster_worker.py unpacks into the
worker's folder. A program under /usr (a Debian package) is not shipped: the
workers must have it installed.

A task that dies with its worker is run again by the scheduler, and by the
Tasks here when the scheduler gives up on it; a task's result is taken once,
when it comes back.
"""
import hashlib
import io
import logging
import os
import signal
import tempfile
import time
import uuid
import zipfile

import distributed

import cluster_worker
import match_play
import python_chess

TOOLS = os.path.dirname(os.path.abspath(__file__))
MODULES = ('python_chess.py', 'match_play.py', 'sprt.py', 'cluster_worker.py')


def ships(path):
    """Whether a program is a file to ship (not a Debian package's)."""
    path = os.path.abspath(path)
    return os.path.isfile(path) and not path.startswith('/usr/')


def shipped_name(path):
    """The zip member of a shipped file: SHIPPED/digest/file name."""
    with open(path, 'rb') as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    return '%s/%s/%s' % (cluster_worker.SHIPPED, digest, os.path.basename(path))


def make_zip(files):
    """The zip of python-chess, MODULES and the files to ship, and each
    file's member name."""
    buf = io.BytesIO()
    members = {}
    with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:
        chess_dir = os.path.join(python_chess.CLIENTS, 'chess')
        for name in sorted(os.listdir(chess_dir)):
            if name.endswith(('.py', '.typed')):
                z.write(os.path.join(chess_dir, name), 'chess/' + name)
        for name in MODULES:
            z.write(os.path.join(TOOLS, name), name)
        for path in files:
            member = shipped_name(path)
            if member not in members.values():
                z.write(os.path.abspath(path), member)
            members[path] = member
    return buf.getvalue(), members


class Cluster:
    """A client of a scheduler's cluster, or of a local cluster of `jobs`
    pinned single-threaded workers, with `files` shipped (members[path])."""

    def __init__(self, scheduler, jobs, files):
        self.local = None
        if not scheduler:
            # Ctrl-C is the client's to handle (it stops the cluster): the
            # workers, and the engines they start, inherit its being ignored.
            previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
            try:
                self.local = distributed.LocalCluster(n_workers=jobs, threads_per_worker=1, processes=True,
                                                      dashboard_address=':0', memory_limit=0,
                                                      silence_logs=logging.ERROR)
            finally:
                signal.signal(signal.SIGINT, previous)
        self.client = distributed.Client(scheduler or self.local, set_as_default=False)
        data, self.members = make_zip(files)
        # Named by its contents: another run on the same cluster ships its own.
        self.tmp = tempfile.TemporaryDirectory()
        path = os.path.join(self.tmp.name, 'quillfeint-tools-%s.zip' % hashlib.sha256(data).hexdigest()[:16])
        with open(path, 'wb') as f:
            f.write(data)
        self.client.upload_file(path)
        if self.local is not None:
            self.pin()

    def pin(self):
        """Pins each local worker to a core of this process's own set, in turn."""
        cores = sorted(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else []
        for k, address in enumerate(sorted(self.client.scheduler_info()['workers'])):
            if cores:
                self.client.run(cluster_worker.pin_threads, cores[k % len(cores)], workers=[address])

    def threads(self):
        return sum(self.client.nthreads().values())

    def close(self):
        try:
            self.client.close()
        finally:
            if self.local is not None:
                self.local.close()
            self.tmp.cleanup()


class Tasks:
    """Tasks of one function under way, each known by an item of the
    caller's; a task lost with workers the scheduler gave up on is sent again."""

    def __init__(self, cluster, function):
        self.cluster, self.function = cluster, function
        self.pending = distributed.as_completed([], loop=cluster.client.loop, with_results=False)
        self.items = {}  # key: (item, args, future)

    def submit(self, item, *args):
        future = self.cluster.client.submit(self.function, *args, pure=False,
                                            key='%s-%s' % (self.function.__name__, uuid.uuid4().hex))
        self.items[future.key] = (item, args, future)
        self.pending.add(future)

    def __len__(self):
        return len(self.items)

    def poll(self, timeout):
        """Finished tasks as (item, result, error) within about timeout seconds."""
        try:
            batch = self.pending.next_batch(block=False)
        except StopIteration:
            batch = []
        if not batch:
            time.sleep(timeout)
        out = []
        for future in batch:
            item, args, _ = self.items.pop(future.key)
            if future.status == 'error' and not isinstance(future.exception(), distributed.scheduler.KilledWorker):
                exc = future.exception()
                out.append((item, None, '%s: %s' % (type(exc).__name__, exc)))
                continue
            # Done, or lost: its worker died before or after it ended (with
            # the result still there), or the scheduler gave up on it.
            try:
                if future.status != 'finished':
                    raise RuntimeError(future.status)
                out.append((item, future.result(timeout=60), None))
            except Exception:
                self.submit(item, *args)
        return out

    def cancel(self):
        self.cluster.client.cancel([f for _, _, f in self.items.values()])
        self.items.clear()


class ClusterRunner:
    """uci_match.py's runner of game pairs on a cluster."""

    def __init__(self, spec, scheduler=None, jobs=2):
        programs = [spec['engine' + side][0] for side in ('1', '2') if ships(spec['engine' + side][0])]
        self.cluster = Cluster(scheduler, jobs, programs)
        self.spec = dict(spec)
        for side in ('1', '2'):
            program = spec['engine' + side][0]
            if program in self.cluster.members:
                self.spec['ship' + side] = self.cluster.members[program]
        self.stop_name = 'quillfeint-stop-%s' % uuid.uuid4().hex
        self.stop = distributed.Event(self.stop_name, client=self.cluster.client)
        self.tasks = Tasks(self.cluster, match_play.cluster_pair)

    def capacity(self):
        """Pairs to keep in flight: two per worker thread, so none waits."""
        return max(2 * self.cluster.threads(), 2)

    def submit(self, pair, start, options=None):
        """Sends a pair; options = (option1, option2) replaces the engines'
        options for this pair alone."""
        self.tasks.submit((pair, start), match_play.with_options(self.spec, options), pair, start,
                          self.stop_name)

    def poll(self, timeout):
        """Finished pairs as (pair, games, error); a pair stopped short
        (None) is not one."""
        return [(item[0], games, error) for item, games, error in self.tasks.poll(timeout)
                if error or games is not None]

    def close(self):
        try:
            self.stop.set()
            self.tasks.cancel()
            # A running cluster's workers outlive the run: their engines must not.
            self.cluster.client.run(match_play.close_all_players)
        finally:
            self.cluster.close()
