#!/usr/bin/env python3
"""Analysis as python-chess runs it: analyse() switches UCI_AnalyseMode on, and
every field of the engine's lines must reach its info without a warning.

  python_chess_analysis.py ENGINE

Checks, with UCI_ShowWDL on: a one-second analysis reports (from the totals
line) at least 0.9 s, and seldepth, nps,
hashfull, multipv and wdl; a mate's estimate is 1000 0 0 and its line ends in checkmate;
every line's pv is legal. Exit status 1 on a failed check; 0 with a message
when python-chess (../shared/clients) is not there.
"""
import logging
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import python_chess  # noqa: E402

chess = python_chess.load('engine', skip='python_chess_analysis: skipped, no python-chess in ../shared/clients')


class Warnings(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.seen = []

    def emit(self, record):
        self.seen.append(record.getMessage())


def main():
    warnings = Warnings()
    logging.getLogger('chess.engine').addHandler(warnings)
    failed = []

    def check(ok, what):
        print(('ok    ' if ok else 'FAIL  ') + what)
        if not ok:
            failed.append(what)

    engine = chess.engine.SimpleEngine.popen_uci([sys.argv[1]])
    try:
        run_checks(engine, check)
    finally:
        engine.quit()
    check(not warnings.seen, 'no python-chess warning: %s' % warnings.seen[:3])
    sys.exit(1 if failed else 0)


def run_checks(engine, check):
    engine.configure({'UCI_ShowWDL': True})
    board = chess.Board('r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13')
    info = engine.analyse(board, chess.engine.Limit(time=1.0))
    check(info.get('time', 0) >= 0.9, 'analyse(time=1.0) reports the second: time %s' % info.get('time'))
    for key in ('depth', 'seldepth', 'nps', 'hashfull', 'multipv', 'wdl', 'score', 'pv'):
        check(key in info, 'info[%r] = %s' % (key, str(info.get(key))[:60]))
    wdl = info.get('wdl')
    check(wdl is not None and wdl.relative.total() == 1000, 'wdl adds up to 1000: %s' % (wdl,))
    # Every line of a search, not only the last.
    with engine.analysis(board, chess.engine.Limit(depth=12)) as analysis:
        for line in analysis:
            pv = line.get('pv')
            if pv:
                b = board.copy()
                legal = all(b.is_legal(m) and (b.push(m) or True) for m in pv)
                if not legal:
                    check(False, 'legal line %s' % ' '.join(m.uci() for m in pv))
    # Black is mated in two: the score line's estimate is certain.
    mated = chess.Board('r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1')
    info = engine.analyse(mated, chess.engine.Limit(depth=8))
    check(info['score'].relative == chess.engine.Mate(2), 'mate in 2 found: %s' % info['score'])
    check(info.get('wdl') is not None and info['wdl'].relative == chess.engine.Wdl(1000, 0, 0),
          'a mate is a certain win: %s' % info.get('wdl'))
    b = mated.copy()
    for m in info['pv']:
        b.push(m)
    check(b.is_checkmate(), 'the mate line ends in checkmate: %s' % ' '.join(m.uci() for m in info['pv']))


if __name__ == '__main__':
    main()
