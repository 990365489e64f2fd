#!/usr/bin/env python3
"""Compares the engine's tablebase probes (tools/tb_probe) with python-chess's.

    tools/tb_compare.py BUILD/tools/tb_probe SYZYGY_FOLDER [N] [JOBS]

For every WDL table of the folder: N random legal positions with white to
move and N with black to move, and for tables where both sides have pawns N
more with an en-passant capture possible. Each is probed by python-chess
(../shared/clients) and by tb_probe; prints per table the count and the
disagreements, and exits 1 on any.
"""
import os
import random
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

import python_chess

chess = python_chess.load('syzygy', skip='skipped: python-chess not found in ../shared/clients')


def place(rng, name, turn, ep):
    """A random legal position of the material name, or None."""
    board = chess.Board(None)
    board.turn = turn
    white, black = name.split('v')
    pieces = [(c, chess.WHITE) for c in white] + [(c, chess.BLACK) for c in black]
    if ep:
        # The side not to move has just pushed a pawn two squares; a pawn of
        # the side to move stands next to it.
        mover = turn
        rank = 4 if mover == chess.WHITE else 3
        f = rng.randrange(8)
        g = f + rng.choice([-1, 1])
        if not 0 <= g < 8:
            return None
        pushed = chess.square(f, rank)
        taker = chess.square(g, rank)
        behind = chess.square(f, rank + (1 if mover == chess.WHITE else -1))
        start = chess.square(f, rank + (2 if mover == chess.WHITE else -2))
        board.set_piece_at(pushed, chess.Piece(chess.PAWN, not mover))
        board.set_piece_at(taker, chess.Piece(chess.PAWN, mover))
        pieces.remove(('P', chess.WHITE))
        pieces.remove(('P', chess.BLACK))
    for c, colour in pieces:
        while True:
            s = rng.randrange(64)
            if board.piece_at(s) or (ep and s in (behind, start)):
                continue
            if c == 'P' and chess.square_rank(s) in (0, 7):
                continue
            board.set_piece_at(s, chess.Piece(chess.PIECE_SYMBOLS.index(c.lower()), colour))
            break
    if ep:
        board.ep_square = behind
    if not board.is_valid():
        return None
    if ep and not board.has_legal_en_passant():
        return None
    return board


def check_table(args):
    probe, folder, name, n = args
    rng = random.Random(name)
    tb = chess.syzygy.open_tablebase(folder)
    fens, expected = [], []
    kinds = [(chess.WHITE, False), (chess.BLACK, False)]
    if 'P' in name.split('v')[0] and 'P' in name.split('v')[1]:
        kinds.append((rng.choice([chess.WHITE, chess.BLACK]), True))
    for turn, ep in kinds:
        made = 0
        while made < n:
            board = place(rng, name, turn if not ep else rng.choice([chess.WHITE, chess.BLACK]), ep)
            if board is None:
                continue
            made += 1
            fens.append(board.fen())
            expected.append((tb.probe_wdl(board), tb.probe_dtz(board)))
    out = subprocess.run([probe, folder], input='\n'.join(fens) + '\n', capture_output=True,
                         text=True).stdout.splitlines()
    out = [l for l in out if not l.startswith('info string')]
    bad = []
    for fen, (w, d), line in zip(fens, expected, out):
        if line != f'{w} {d}':
            bad.append(f'{fen}: python-chess {w} {d}, engine {line}')
    if len(out) != len(fens):
        bad.append(f'{len(out)} answers for {len(fens)} positions')
    return name, len(fens), sum(' - - ' not in f for f in fens), bad


def main():
    probe, folder = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    if not os.path.isdir(folder):
        print(f'skipped: no tables in {folder}')
        return 0
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith('.rtbw'))
    total, failures = 0, 0
    with ProcessPoolExecutor(jobs) as pool:
        for name, count, with_ep, bad in pool.map(check_table, [(probe, folder, t, n) for t in names]):
            total += count
            failures += len(bad)
            print(f'{name}: {count} positions ({with_ep} with en passant), {len(bad)} disagreements')
            for b in bad[:5]:
                print('  ' + b)
    print(f'{len(names)} tables, {total} positions, {failures} disagreements')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
