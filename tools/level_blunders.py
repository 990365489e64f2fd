#!/usr/bin/env python3
"""The share of a level's moves that lose 300 centipawns or more, checked by
an engine at full strength: for each of the games of a uci_match.py JSONL
file (one file a level), the positions where the chosen side moved are
searched for a second each, before the move and, when the move played is
not the checker's own, after it; a move's loss is the checker's score before
less its score after (for the mover), each brought into -1000..1000 first so
that a won or lost game's mop-up counts no blunder.

  level_blunders.py [--engine CMD] [--movetime MS] [--moves N] [--side 1|2]
                    [--jobs J] [--seed S] [--loss CP] FILE.jsonl ...

--moves N takes N moves of each file at random (past each game's opening);
--side says whose moves: engine1's (1, the default) or engine2's (2). Prints
per file the moves checked, those that lost --loss (300) or more, and the
share with its 95 % interval (Wilson).
"""
import argparse
import json
import math
import os
import random
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'shared', 'clients'))
import chess  # noqa: E402
import chess.engine  # noqa: E402

CLAMP = 1000


def positions(path, side, plies):
    # (start, moves before, move played) of every move of that side past the
    # opening; the start is a book's FEN, or None for the initial position.
    out = []
    for line in open(path):
        g = json.loads(line)
        mover = 0 if g['e1_white'] == (side == 1) else 1
        moves = list(g['opening'])
        for ply, who, _cp, _mate, _mat, uci in g['moves']:
            if who == mover and ply >= plies:
                out.append((g.get('fen'), list(moves), uci))
            moves.append(uci)
    return out


def score_of(info, board):
    s = info['score'].pov(board.turn)
    return max(-CLAMP, min(CLAMP, s.score(mate_score=100000)))


def wilson(k, n):
    if n == 0:
        return 0.0, 0.0
    z = 1.96
    p = k / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('files', nargs='+')
    ap.add_argument('--engine', default=os.path.join(HERE, '..', 'build', 'quillfeint'))
    ap.add_argument('--movetime', type=int, default=1000)
    ap.add_argument('--moves', type=int, default=200)
    ap.add_argument('--side', type=int, default=1, choices=(1, 2))
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--loss', type=int, default=300)
    ap.add_argument('--plies', type=int, default=6, help='opening plies left out')
    args = ap.parse_args()
    limit = chess.engine.Limit(time=args.movetime / 1000)
    for path in args.files:
        rng = random.Random(args.seed)
        todo = positions(path, args.side, args.plies)
        rng.shuffle(todo)
        todo = todo[:args.moves]
        lock = threading.Lock()
        losses = []

        def worker():
            engine = chess.engine.SimpleEngine.popen_uci(args.engine.split())
            try:
                while True:
                    with lock:
                        if not todo:
                            return
                        start, before, played = todo.pop()
                    board = chess.Board(start) if start else chess.Board()
                    for u in before:
                        board.push_uci(u)
                    info = engine.analyse(board, limit, game=object())
                    best = score_of(info, board)
                    loss = 0
                    if not (info.get('pv') and info['pv'][0].uci() == played):
                        board.push_uci(played)
                        if board.is_game_over(claim_draw=True):
                            outcome = board.outcome(claim_draw=True)
                            after = 0 if outcome.winner is None else CLAMP
                        else:
                            after = -score_of(engine.analyse(board, limit, game=object()), board)
                        loss = best - after
                    with lock:
                        losses.append(loss)
            finally:
                engine.quit()

        threads = [threading.Thread(target=worker) for _ in range(args.jobs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        n = len(losses)
        k = sum(1 for x in losses if x >= args.loss)
        lo, hi = wilson(k, n)
        print('%s: %d moves, %d lost %d cp or more: %.1f%% (95%% %.1f..%.1f %%), one in %s' %
              (os.path.basename(path), n, k, args.loss, 100 * k / max(n, 1), 100 * lo, 100 * hi,
               '%.0f' % (n / k) if k else 'none'), flush=True)


if __name__ == '__main__':
    main()
