#!/usr/bin/env python3
"""The length of the principal variation an engine reports, through
python-chess's analysis as a GUI runs it (which switches UCI_AnalyseMode on
when the engine has it), on ten middlegame positions.

  pv_length.py ENGINE [--threads N] [--depths 16,18,20] [--hash MB]

Each position is searched once to the deepest depth; the last multipv-1
line of each listed depth is kept. Every line the engine writes must be
legal from the position (python-chess as referee), and the first move of the
last line must be the bestmove; any warning python-chess logs while reading
the lines is counted. Prints per depth the median length over the positions
and the lengths themselves.
"""
import argparse
import logging
import statistics

import python_chess

chess = python_chess.load('engine')

POSITIONS = [
    'r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13',
    '4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19',
    'rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14',
    'r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14',
    'r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15',
    'r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13',
    'r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16',
    '4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17',
    '2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11',
    'r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16',
]


class Count(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.records = []

    def emit(self, record):
        self.records.append(self.format(record))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('engine')
    ap.add_argument('--threads', type=int, default=1)
    ap.add_argument('--depths', default='16,18,20')
    ap.add_argument('--hash', type=int, default=64)
    args = ap.parse_args()
    depths = [int(d) for d in args.depths.split(',')]
    warnings = Count()
    logging.getLogger('chess.engine').addHandler(warnings)
    engine = chess.engine.SimpleEngine.popen_uci(args.engine.split())
    engine.configure({'Threads': args.threads, 'Hash': args.hash})
    lengths = {d: [] for d in depths}
    faults = []
    for fen in POSITIONS:
        board = chess.Board(fen)
        kept = {}
        last = None
        with engine.analysis(board, chess.engine.Limit(depth=max(depths)), game=fen) as analysis:
            for info in analysis:
                pv = info.get('pv')
                if not pv or info.get('multipv', 1) != 1:
                    continue
                b = board.copy()
                for m in pv:
                    if m not in b.legal_moves:
                        faults.append('%s: illegal %s in %s' % (fen, m, ' '.join(x.uci() for x in pv)))
                        break
                    b.push(m)
                last = pv
                if info.get('depth') in lengths:
                    kept[info['depth']] = len(pv)
            best = analysis.wait().move
        if last is None or best != last[0]:
            faults.append('%s: bestmove %s, last line starts %s' % (fen, best, last[0] if last else None))
        for d in depths:
            lengths[d].append(kept.get(d, 0))
    engine.quit()
    name = args.engine.split('/')[-1]
    for d in depths:
        print('%s threads %d depth %d: median %.1f  lengths %s' % (
            name, args.threads, d, statistics.median(lengths[d]), lengths[d]))
    print('faults: %d, python-chess warnings: %d' % (len(faults), len(warnings.records)))
    for f in faults + warnings.records:
        print('  ' + f)


if __name__ == '__main__':
    main()
