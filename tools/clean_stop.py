"""SIGTERM stops the long-running tools as Ctrl-C does.

A run started in the background from a script has SIGINT ignored, so
`kill -INT` (and Ctrl-C) never reaches it; `kill -TERM` then has to give
the same clean stop: whole pairs, batches or iterations kept, the engines
and the cluster closed, and the same command resuming.
"""
import contextlib
import signal

_holding = 0     # blocks under way that a stop must not cut in two
_pending = None  # the stop that came during one, raised at its end


def _interrupt(signum, frame):
    global _pending
    if _holding:
        _pending = signum
        return
    raise KeyboardInterrupt


def stop_cleanly_on_term():
    """From here on SIGTERM, and SIGINT unless it is ignored, raise
    KeyboardInterrupt in the main thread, outside the blocks of whole()."""
    signal.signal(signal.SIGTERM, _interrupt)
    if signal.getsignal(signal.SIGINT) is not signal.SIG_IGN:
        signal.signal(signal.SIGINT, _interrupt)


@contextlib.contextmanager
def whole():
    """A block (a result counted and written) that a stop waits for: the
    totals printed at a stop then say what the files hold."""
    global _holding, _pending
    _holding += 1
    try:
        yield
    finally:
        _holding -= 1
        if not _holding and _pending is not None:
            _pending = None
            raise KeyboardInterrupt
