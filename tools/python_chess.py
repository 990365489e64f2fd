"""python-chess for the tools and the client checks. Its source is not
installed: it sits in shared/clients beside the checkout (../shared/clients
from the repository's root), and this is the one place that finds it.

    import python_chess
    chess = python_chess.load('engine', 'syzygy')
"""
import importlib
import os
import sys

CLIENTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'shared', 'clients')


def load(*parts, skip=None):
    """Imports chess and chess.<part> for each part named, and returns chess.

    With skip (a message), a python-chess that cannot be imported is no
    error: the message is printed and the program ends with status 0, as a
    check that cannot run here is skipped. Without it the import error stands.
    """
    sys.path.insert(0, CLIENTS)
    try:
        chess = importlib.import_module('chess')
        for part in parts:
            importlib.import_module('chess.' + part)
    except ImportError:
        if skip is None:
            raise
        print(skip)
        sys.exit(0)
    return chess
