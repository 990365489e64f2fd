#!/usr/bin/env python3
"""Plays games between two UCI engines with python-chess as the referee and
records, for every move, the score the mover reported, the move number and
the material left, so that the games can serve both as a strength match and
as data for the win/draw/loss model.

  uci_match.py --summary FILE.jsonl ...     (the totals of games already played)
  uci_match.py --engine1 CMD --engine2 CMD [--option1 NAME=VALUE ...]
               [--option2 NAME=VALUE ...] [--games N] [--jobs J]
               [--tc BASE+INC] [--nodes1 N] [--nodes2 N] [--plies P]
               [--seed S] [--adjudicate CP] [--out FILE.jsonl]

Game pairs share an opening of P random plies with colours swapped (with
--single every game has one of its own: for self-play at fixed nodes, where
the swapped game would be the same game). Clocks
are wall-clock and kept here: the time between "go" and "bestmove" is taken
off the mover's clock, then the increment added; a clock below zero loses.
--nodes1/--nodes2 add a node limit to that engine's "go" next to its clock.
With --adjudicate CP a game ends as won once both engines' last two scores
agree by CP centipawns or more (the mop-up teaches the model nothing).
Each game is one JSON line of --out: the result for engine1, its colour,
the opening, and per move [ply, mover (0 white), score cp or null, mate or
null, material, move uci]. The totals and the Elo difference with its 95 %
margin (trinomial) are printed at the end for engine1.
"""
import argparse
import json
import math
import random
import sys
import threading
import time

import python_chess

chess = python_chess.load('engine')

VALUES = {chess.PAWN: 1, chess.KNIGHT: 3, chess.BISHOP: 3, chess.ROOK: 5, chess.QUEEN: 9}


def material(board):
    return sum(VALUES.get(p.piece_type, 0) for p in board.piece_map().values())


def parse_options(items):
    out = {}
    for item in items or []:
        name, _, value = item.partition('=')
        out[name] = value
    return out


def random_opening(rng, plies):
    # Random legal plies, again until the position still has play in it.
    while True:
        b = chess.Board()
        for _ in range(plies):
            moves = list(b.legal_moves)
            if not moves:
                break
            b.push(rng.choice(moves))
        if not b.is_game_over():
            return [m.uci() for m in b.move_stack]


def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


def elo_margin(w, d, l):
    n = w + d + l
    if n == 0:
        return 0.0, 0.0
    s = (w + d / 2) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s ** 2) / n
    se = math.sqrt(var / n)
    return elo(s), (elo(min(s + 1.96 * se, 1 - 1e-6)) - elo(max(s - 1.96 * se, 1e-6))) / 2


class Player:
    def __init__(self, cmd, options, nodes):
        self.engine = chess.engine.SimpleEngine.popen_uci(cmd.split())
        opts = {k: v for k, v in options.items()}
        if opts:
            self.engine.configure(opts)
        self.nodes = nodes

    def close(self):
        try:
            self.engine.quit()
        except Exception:
            self.engine.close()


def play_game(args, opening, e1_white, p1, p2):
    board = chess.Board()
    for u in opening:
        board.push_uci(u)
    white, black = (p1, p2) if e1_white else (p2, p1)
    base, inc = args.base, args.inc
    clock = [base, base]
    moves = []
    game_key = object()  # a new key: python-chess sends "ucinewgame" at the first move
    result = None
    reason = ''
    streak = 0
    while result is None:
        outcome = board.outcome(claim_draw=True)
        if outcome is not None:
            result = outcome.result()
            reason = outcome.termination.name.lower()
            break
        if len(board.move_stack) >= args.max_plies:
            result, reason = '1/2-1/2', 'max plies'
            break
        mover = 0 if board.turn == chess.WHITE else 1
        player = white if mover == 0 else black
        limit = chess.engine.Limit(white_clock=clock[0], black_clock=clock[1],
                                   white_inc=inc, black_inc=inc, nodes=player.nodes)
        start = time.monotonic()
        try:
            r = player.engine.play(board, limit, info=chess.engine.INFO_SCORE, game=game_key)
        except chess.engine.EngineError as exc:
            result = '0-1' if mover == 0 else '1-0'
            reason = 'engine error %s' % exc
            break
        spent = time.monotonic() - start
        clock[mover] -= spent
        if clock[mover] < 0:
            result = '0-1' if mover == 0 else '1-0'
            reason = 'time'
            break
        clock[mover] += inc
        if r.move is None or r.move not in board.legal_moves:
            result = '0-1' if mover == 0 else '1-0'
            reason = 'illegal move %s' % r.move
            break
        score = r.info.get('score')
        cp = mate = None
        if score is not None:
            rel = score.relative
            if rel.is_mate():
                mate = rel.mate()
            else:
                cp = rel.score()
        moves.append([len(board.move_stack), mover, cp, mate, material(board), r.move.uci()])
        board.push(r.move)
        if args.adjudicate:
            # The mover's score for the mover: both agree when signs alternate.
            v = 100000 if mate is not None and mate > 0 else -100000 if mate is not None else cp
            white_view = None if v is None else (v if mover == 0 else -v)
            if white_view is not None and abs(white_view) >= args.adjudicate:
                sign = 1 if white_view > 0 else -1
                streak = streak + sign if streak * sign > 0 else sign
            else:
                streak = 0
            if abs(streak) >= 4:
                result = '1-0' if streak > 0 else '0-1'
                reason = 'adjudicated'
    points = {'1-0': 1.0, '0-1': 0.0, '1/2-1/2': 0.5}[result]
    e1_points = points if e1_white else 1 - points
    return {'result': result, 'e1_white': e1_white, 'e1_points': e1_points, 'reason': reason,
            'opening': opening, 'moves': moves}


def summary(files):
    w = d = l = 0
    for f in files:
        for line in open(f):
            points = json.loads(line)['e1_points']
            w, d, l = w + (points == 1), d + (points == 0.5), l + (points == 0)
    n = w + d + l
    e, m = elo_margin(w, d, l)
    print('%d games, +%d =%d -%d, score %.1f%%, elo %+.0f +- %.0f' %
          (n, w, d, l, 100 * (w + d / 2) / max(n, 1), e, m))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == '--summary':
        summary(sys.argv[2:])
        return
    ap = argparse.ArgumentParser()
    ap.add_argument('--engine1', required=True)
    ap.add_argument('--engine2', required=True)
    ap.add_argument('--option1', action='append')
    ap.add_argument('--option2', action='append')
    ap.add_argument('--nodes1', type=int)
    ap.add_argument('--nodes2', type=int)
    ap.add_argument('--games', type=int, default=100)
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--tc', default='10+0.1')
    ap.add_argument('--plies', type=int, default=6)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--max-plies', type=int, default=400)
    ap.add_argument('--adjudicate', type=int, default=0)
    ap.add_argument('--single', action='store_true', help='each game an opening of its own')
    ap.add_argument('--out')
    args = ap.parse_args()
    args.base, args.inc = (float(x) for x in args.tc.split('+'))
    rng = random.Random(args.seed)
    if args.single:
        jobs = [(random_opening(rng, args.plies), g % 2 == 0) for g in range(args.games)]
    else:
        pairs = (args.games + 1) // 2
        openings = [random_opening(rng, args.plies) for _ in range(pairs)]
        jobs = [(openings[g // 2], g % 2 == 0) for g in range(args.games)]
    lock = threading.Lock()
    tally = {'w': 0, 'd': 0, 'l': 0}
    out = open(args.out, 'a') if args.out else None
    faults = []

    def worker():
        p1 = Player(args.engine1, parse_options(args.option1), args.nodes1)
        p2 = Player(args.engine2, parse_options(args.option2), args.nodes2)
        try:
            while True:
                with lock:
                    if not jobs:
                        return
                    opening, e1_white = jobs.pop(0)
                g = play_game(args, opening, e1_white, p1, p2)
                with lock:
                    key = 'w' if g['e1_points'] == 1 else 'l' if g['e1_points'] == 0 else 'd'
                    tally[key] += 1
                    if g['reason'] in ('time',) or g['reason'].startswith(('illegal', 'engine')):
                        faults.append(g['reason'] + (' (engine1)' if (g['e1_points'] == 0) else ' (engine2)'))
                    if out:
                        out.write(json.dumps(g) + '\n')
                        out.flush()
                    n = sum(tally.values())
                    if n % 10 == 0:
                        e, m = elo_margin(tally['w'], tally['d'], tally['l'])
                        print('%d games: +%d =%d -%d  elo %+.0f +- %.0f' %
                              (n, tally['w'], tally['d'], tally['l'], e, m), flush=True)
        finally:
            p1.close()
            p2.close()

    threads = [threading.Thread(target=worker) for _ in range(args.jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    w, d, l = tally['w'], tally['d'], tally['l']
    n = w + d + l
    e, m = elo_margin(w, d, l)
    print('final: %d games, +%d =%d -%d, score %.1f%%, elo %+.0f +- %.0f' %
          (n, w, d, l, 100 * (w + d / 2) / max(n, 1), e, m))
    for f in faults:
        print('fault:', f)


if __name__ == '__main__':
    main()
