#!/usr/bin/env python3
"""Plays endgames from the tablebases against another engine that reads them.

    tools/tb_conversion.py ENGINE OPPONENT SYZYGY_FOLDER [N] [MOVETIME_S]

Picks N won positions (the side to move wins with DTZ >= 25) and N drawn
ones from random positions of the folder's 3- and 4-piece tables, and plays
each once at MOVETIME_S a move (default 0.1) with ENGINE on the side to move
and OPPONENT on the other, both given SyzygyPath. A game ends at mate,
stalemate, too little material, threefold repetition or the fifty-move
count reaching 100. Prints each game and the totals: every won position must
be won, and no drawn one lost. Needs python-chess in ../shared/clients.
"""
import os
import random
import sys

import python_chess

chess = python_chess.load('engine', 'syzygy', skip='skipped: python-chess not found in ../shared/clients')

WON = ['KBNvK', 'KQvKR', 'KPvK', 'KRPvK', 'KQvKN', 'KBBvK', 'KQvKB', 'KRvKN', 'KRvKB',
       'KNPvK', 'KBPvK', 'KQPvK', 'KPPvK', 'KQvKP', 'KRvKP', 'KPvKP']
DRAWN = ['KRvKB', 'KRvKN', 'KQvKQ', 'KPvKP', 'KRvKR', 'KBvKP', 'KNvKP', 'KRvKP', 'KQvKR',
         'KPvK', 'KBPvK', 'KNNvK']


def random_board(rng, name):
    board = chess.Board(None)
    board.turn = rng.choice([chess.WHITE, chess.BLACK])
    w, b = name.split('v')
    for colour, part in ((chess.WHITE, w), (chess.BLACK, b)):
        for c in part:
            while True:
                s = rng.randrange(64)
                if board.piece_at(s) or (c == 'P' and chess.square_rank(s) in (0, 7)):
                    continue
                board.set_piece_at(s, chess.Piece(chess.PIECE_SYMBOLS.index(c.lower()), colour))
                break
    return board if board.is_valid() and not board.is_game_over() else None


def pick(rng, tb, names, n, want_won):
    found = []
    while len(found) < n:
        board = random_board(rng, rng.choice(names))
        if board is None:
            continue
        wdl, dtz = tb.probe_wdl(board), tb.probe_dtz(board)
        if want_won and wdl == 2 and dtz >= 25:
            found.append(board)
        elif not want_won and wdl == 0 and any(True for _ in board.legal_moves):
            # A draw where some move loses: the engine must find a holding one.
            losing = 0
            for m in board.legal_moves:
                board.push(m)
                losing += tb.probe_wdl(board) == 2
                board.pop()
            if losing:
                found.append(board)
    return found


def play(engine, opponent, board, movetime):
    """The result for the side to move at the start, how it ended, plies."""
    side = board.turn
    while True:
        plies = len(board.move_stack)
        if board.is_checkmate():
            return ('win' if board.turn != side else 'loss'), 'mate', plies
        if board.is_stalemate() or board.is_insufficient_material():
            return 'draw', 'stalemate or material', plies
        if board.is_repetition(3):
            return 'draw', 'repetition', plies
        if board.halfmove_clock >= 100:
            return 'draw', 'fifty moves', plies
        mover = engine if board.turn == side else opponent
        board.push(mover.play(board, chess.engine.Limit(time=movetime)).move)


def main():
    engine_path, opponent_path, folder = sys.argv[1:4]
    n = int(sys.argv[4]) if len(sys.argv) > 4 else 20
    movetime = float(sys.argv[5]) if len(sys.argv) > 5 else 0.1
    if not os.path.isdir(folder):
        print(f'skipped: no tables in {folder}')
        return 0
    rng = random.Random(2412)
    tb = chess.syzygy.open_tablebase(folder)
    games = [(b, 'won') for b in pick(rng, tb, WON, n, True)]
    games += [(b, 'drawn') for b in pick(rng, tb, DRAWN, n, False)]
    engine = chess.engine.SimpleEngine.popen_uci(engine_path)
    opponent = chess.engine.SimpleEngine.popen_uci(opponent_path)
    for e in (engine, opponent):
        e.configure({'SyzygyPath': folder})
    failures = 0
    for board, kind in games:
        start = board.fen()
        dtz = tb.probe_dtz(board)
        result, how, plies = play(engine, opponent, board.copy(), movetime)
        bad = (kind == 'won' and result != 'win') or (kind == 'drawn' and result == 'loss')
        failures += bad
        print(f'{kind:5} dtz {dtz:4}  {result:4} by {how:22} in {plies:3} plies  {start}'
              + ('  FAILED' if bad else ''))
    engine.quit()
    opponent.quit()
    print(f'{len(games)} games, {failures} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
