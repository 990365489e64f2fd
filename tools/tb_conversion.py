#!/usr/bin/env python3
"""Plays endgames from the tablebases against another engine that reads them.

    tools/tb_conversion.py ENGINE OPPONENT SYZYGY_FOLDER [N] [MOVETIME_S]
        [--send moves|fen|both] [--won KBNvK[:DTZ],KQvKR,...] [--min-dtz PLIES]
        [--no-drawn] [--jobs J] [--seed S]

Picks N won positions (the side to move wins with DTZ >= --min-dtz, default
25, from the materials of --won or a default mix; "KBNvK:50" gives a
material a least DTZ of its own, and then the materials named take turns)
and N drawn ones (none with --no-drawn) from random positions of the
folder's 3- and 4-piece tables, and plays each once at MOVETIME_S a move (default 0.1) with ENGINE
on the side to move and OPPONENT on the other, both given SyzygyPath. A game
ends at mate, stalemate, too little material, threefold repetition or the
fifty-move count reaching 100.

--send says how ENGINE is told the position before each of its moves:
"moves" (the default) as a GUI that sends the starting FEN and the game's
moves, "fen" as one that sends the current position as a FEN with its
halfmove clock and no moves, "both" plays every game both ways. The
opponent always gets the moves. J games are played at a time (default 1,
at most 4).

Prints each game (its result, how it ended, its plies and the highest
fifty-move count it reached) and per way of sending the totals: the wins
converted, the drawn positions held, the highest count over the won games.
Every won position must be won, and no drawn one lost. Needs python-chess
in ../shared/clients.
"""
import argparse
import concurrent.futures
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


def pick(rng, tb, names, n, want_won, min_dtz):
    """N positions of the materials named; a name may carry its own least
    DTZ ("KBNvK:50"), and then the materials take turns."""
    found = []
    wanted = [(w.split(':')[0], int(w.split(':')[1]) if ':' in w else min_dtz) for w in names]
    by_turns = any(':' in w for w in names)
    while len(found) < n:
        name, least = wanted[len(found) % len(wanted)] if by_turns else rng.choice(wanted)
        board = random_board(rng, name)
        if board is None:
            continue
        wdl, dtz = tb.probe_wdl(board), tb.probe_dtz(board)
        if want_won and wdl == 2 and dtz >= least:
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


def play(engine, opponent, board, movetime, send):
    """The result for the side to move at the start, how it ended, plies, and
    the highest fifty-move count of the game."""
    side = board.turn
    highest = board.halfmove_clock
    while True:
        plies = len(board.move_stack)
        highest = max(highest, board.halfmove_clock)
        if board.is_checkmate():
            return ('win' if board.turn != side else 'loss'), 'mate', plies, highest
        if board.is_stalemate() or board.is_insufficient_material():
            return 'draw', 'stalemate or material', plies, highest
        if board.is_repetition(3):
            return 'draw', 'repetition', plies, highest
        if board.halfmove_clock >= 100:
            return 'draw', 'fifty moves', plies, highest
        limit = chess.engine.Limit(time=movetime)
        if board.turn == side:
            # A FEN alone: the clock in its fifth field, no history.
            seen = chess.Board(board.fen()) if send == 'fen' else board
            move = engine.play(seen, limit).move
        else:
            move = opponent.play(board, limit).move
        board.push(move)


def open_engine(path, folder):
    e = chess.engine.SimpleEngine.popen_uci(path)
    e.configure({'SyzygyPath': folder})
    return e


def play_one(args, board, kind, send):
    """Plays one game with engines of its own; the line to print and the
    game's figures."""
    engine = open_engine(args.engine, args.folder)
    opponent = open_engine(args.opponent, args.folder)
    try:
        result, how, plies, highest = play(engine, opponent, board.copy(), args.movetime, send)
    finally:
        engine.quit()
        opponent.quit()
    bad = (kind == 'won' and result != 'win') or (kind == 'drawn' and result == 'loss')
    return result, plies, highest, bad, how


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('engine')
    p.add_argument('opponent')
    p.add_argument('folder')
    p.add_argument('n', nargs='?', type=int, default=20)
    p.add_argument('movetime', nargs='?', type=float, default=0.1)
    p.add_argument('--send', choices=['moves', 'fen', 'both'], default='moves')
    p.add_argument('--won', default=','.join(WON))
    p.add_argument('--min-dtz', type=int, default=25)
    p.add_argument('--no-drawn', action='store_true')
    p.add_argument('--jobs', type=int, default=1)
    p.add_argument('--seed', type=int, default=2412)
    args = p.parse_args()
    if not os.path.isdir(args.folder):
        print(f'skipped: no tables in {args.folder}')
        return 0
    rng = random.Random(args.seed)
    tb = chess.syzygy.open_tablebase(args.folder)
    games = [(b, 'won') for b in pick(rng, tb, args.won.split(','), args.n, True, args.min_dtz)]
    if not args.no_drawn:
        games += [(b, 'drawn') for b in pick(rng, tb, DRAWN, args.n, False, 0)]
    sends = ['moves', 'fen'] if args.send == 'both' else [args.send]
    failures = 0
    jobs = max(1, min(args.jobs, 4))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for send in sends:
            runs = [(board, kind, pool.submit(play_one, args, board, kind, send))
                    for board, kind in games]
            won = held = 0
            highest_won = 0
            for board, kind, run in runs:
                result, plies, highest, bad, how = run.result()
                failures += bad
                if kind == 'won':
                    won += result == 'win'
                    highest_won = max(highest_won, highest)
                else:
                    held += result != 'loss'
                print(f'{send:5} {kind:5} dtz {tb.probe_dtz(board):4}  {result:4} by {how:22} '
                      f'in {plies:3} plies, count up to {highest:3}  {board.fen()}'
                      + ('  FAILED' if bad else ''), flush=True)
            n_won = sum(kind == 'won' for _, kind in games)
            print(f'{send}: {won}/{n_won} wins converted, highest fifty-move count {highest_won}'
                  + (f', {held}/{len(games) - n_won} draws held' if len(games) > n_won else ''),
                  flush=True)
    print(f'{len(games) * len(sends)} games, {failures} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
