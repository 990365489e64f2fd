"""What runs on a cluster's worker besides a game pair (match_play.py): the
programs shipped by the client (cluster_client.py) come in a zip that the
worker keeps on its sys.path and are unpacked into the worker's own folder
once; the run's stop flag; the pinning of a local worker; and the data tool's
task, a batch of self-play games played by the shipped datagen.
"""
import os
import stat
import subprocess
import sys
import time
import zipfile

SHIPPED = 'shipped'


def unpack(name, folder):
    """The path of shipped program `name` (zip member SHIPPED/digest/file),
    unpacked into folder from the zip on sys.path on first use."""
    path = os.path.join(folder, name)
    if os.path.exists(path):
        return path
    for entry in sys.path:
        if entry.endswith('.zip') and os.path.isfile(entry):
            with zipfile.ZipFile(entry) as z:
                if name in z.namelist():
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    part = '%s.%d' % (path, os.getpid())
                    with open(part, 'wb') as f:
                        f.write(z.read(name))
                    os.chmod(part, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
                    os.replace(part, path)  # whole or not at all, should two tasks race
                    return path
    raise FileNotFoundError('no shipped program %s on this worker' % name)


class ClusterStop:
    """The run's stop flag on the scheduler (a distributed Event), asked at
    most once every two seconds, since each look is a round trip."""

    def __init__(self, name):
        import distributed
        self.event = distributed.Event(name)
        self.last, self.value = 0.0, False

    def is_set(self):
        now = time.monotonic()
        if not self.value and now - self.last >= 2.0:
            self.last = now
            self.value = self.event.is_set()
        return self.value


def pin_threads(core):
    """Pins every thread of this process, and so the programs it starts, to core."""
    for tid in os.listdir('/proc/self/task'):
        try:
            os.sched_setaffinity(int(tid), {core})
        except OSError:
            pass
    return core


def datagen_batch(shipped, options, first, games):
    """Games first .. first + games - 1 of the shipped datagen with its
    options (seed, nodes, ...; an option {'ship': name} is a shipped file's
    path, a network say): (first, their records as bytes)."""
    import distributed
    folder = distributed.get_worker().local_directory
    program = unpack(shipped, folder)
    options = [unpack(o['ship'], folder) if isinstance(o, dict) else o for o in options]
    out = os.path.join(folder, 'batch-%d-%d.bin' % (first, os.getpid()))
    run = subprocess.run([program, '--batch', str(first), '--games', str(games), '--out', out] + options,
                         capture_output=True, text=True)
    try:
        if run.returncode != 0:
            raise RuntimeError('datagen batch %d: status %d: %s' % (first, run.returncode, run.stderr.strip()))
        with open(out, 'rb') as f:
            return first, f.read()
    finally:
        if os.path.exists(out):
            os.remove(out)
