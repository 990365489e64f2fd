#!/usr/bin/env python3
"""Fits the win/draw/loss model of the score lines to self-play games written
by uci_match.py (--out), and checks it on the games left out of the fit.

  wdl_fit.py GAMES.jsonl [more.jsonl ...] [--holdout K]

Every K-th game (default 5) is held out. Each position after the opening
plies with a centipawn score gives the mover's score s, the material left m
(pawns 1, minor pieces 3, rooks 5, queens 9; 78 at the start) and the game's
result for the mover. The model, for t = min(m, 78) / 78:

  a(t) = a0 + a1 t + a2 t^2     the score at which a win is as likely as not
  b(t) = b0 + b1 t + b2 t^2     how fast that likelihood grows with the score
  win  = 1 / (1 + exp((a - s) / b))
  loss = 1 / (1 + exp((a + s) / b))
  draw = 1 - win - loss

It is fitted by maximum likelihood (Nelder-Mead on the binned positions).
Prints the six numbers for src/search/wdl.cpp, then the calibration table on
the held-out games: per score bin, positions, predicted and observed
win/draw/loss in percent.
"""
import argparse
import json
import math
from collections import defaultdict


def model(p, s, m):
    t = min(m, 78) / 78.0
    a = p[0] + p[1] * t + p[2] * t * t
    b = max(p[3] + p[4] * t + p[5] * t * t, 1.0)
    w = 1.0 / (1.0 + math.exp(max(min((a - s) / b, 50), -50)))
    l = 1.0 / (1.0 + math.exp(max(min((a + s) / b, 50), -50)))
    return w, max(1.0 - w - l, 0.0), l


def positions(files, holdout):
    fit, check = defaultdict(lambda: [0, 0, 0]), []
    index = 0
    for f in files:
        for line in open(f):
            g = json.loads(line)
            index += 1
            held = holdout and index % holdout == 0
            white_points = g['e1_points'] if g['e1_white'] else 1 - g['e1_points']
            for ply, mover, cp, mate, material, _ in g['moves']:
                if cp is None or abs(cp) > 2000:
                    continue
                points = white_points if mover == 0 else 1 - white_points
                outcome = 0 if points == 1 else 1 if points == 0.5 else 2
                if held:
                    check.append((cp, material, outcome))
                else:
                    fit[(int(round(cp / 5.0)) * 5, material)][outcome] += 1
    return fit, check


def nll(p, bins):
    total = 0.0
    for (s, m), c in bins.items():
        probs = model(p, s, m)
        for k in range(3):
            if c[k]:
                total -= c[k] * math.log(max(probs[k], 1e-9))
    return total


def nelder_mead(f, x0, steps, iters=3000):
    n = len(x0)
    pts = [list(x0)]
    for i in range(n):
        x = list(x0)
        x[i] += steps[i]
        pts.append(x)
    vals = [f(x) for x in pts]
    for _ in range(iters):
        order = sorted(range(n + 1), key=lambda i: vals[i])
        pts = [pts[i] for i in order]
        vals = [vals[i] for i in order]
        if abs(vals[-1] - vals[0]) < 1e-7 * (abs(vals[0]) + 1):
            break
        centre = [sum(pts[i][j] for i in range(n)) / n for j in range(n)]
        worst = pts[-1]
        refl = [centre[j] + (centre[j] - worst[j]) for j in range(n)]
        fr = f(refl)
        if fr < vals[0]:
            exp_ = [centre[j] + 2 * (centre[j] - worst[j]) for j in range(n)]
            fe = f(exp_)
            pts[-1], vals[-1] = (exp_, fe) if fe < fr else (refl, fr)
        elif fr < vals[-2]:
            pts[-1], vals[-1] = refl, fr
        else:
            con = [centre[j] + 0.5 * (worst[j] - centre[j]) for j in range(n)]
            fc = f(con)
            if fc < vals[-1]:
                pts[-1], vals[-1] = con, fc
            else:
                best = pts[0]
                pts = [best] + [[best[j] + 0.5 * (x[j] - best[j]) for j in range(n)] for x in pts[1:]]
                vals = [vals[0]] + [f(x) for x in pts[1:]]
    i = min(range(n + 1), key=lambda i: vals[i])
    return pts[i], vals[i]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('files', nargs='+')
    ap.add_argument('--holdout', type=int, default=5)
    args = ap.parse_args()
    bins, check = positions(args.files, args.holdout)
    n_fit = sum(sum(c) for c in bins.values())
    p, v = nelder_mead(lambda q: nll(q, bins), [150, 0, 0, 60, 0, 0], [50, 50, 50, 20, 20, 20])
    p, v = nelder_mead(lambda q: nll(q, bins), p, [10, 10, 10, 5, 5, 5])
    print('fit on %d positions; -log likelihood per position %.4f' % (n_fit, v / max(n_fit, 1)))
    print('a = %.2f %+.2f t %+.2f t^2' % tuple(p[:3]))
    print('b = %.2f %+.2f t %+.2f t^2' % tuple(p[3:]))
    edges = [-2000, -600, -400, -300, -200, -150, -100, -60, -30, -10, 10, 30, 60, 100, 150, 200,
             300, 400, 600, 2001]
    print('held-out: %d positions' % len(check))
    print('| score (cp) | positions | predicted W/D/L % | observed W/D/L % |')
    print('|---|---|---|---|')
    loss_check = 0.0
    for lo, hi in zip(edges, edges[1:]):
        rows = [(s, m, o) for s, m, o in check if lo <= s < hi]
        if not rows:
            continue
        pred = [0.0, 0.0, 0.0]
        obs = [0, 0, 0]
        for s, m, o in rows:
            q = model(p, s, m)
            for k in range(3):
                pred[k] += q[k]
            obs[o] += 1
        n = len(rows)
        print('| %d..%d | %d | %.1f / %.1f / %.1f | %.1f / %.1f / %.1f |' % (
            lo, hi - 1, n, *(100 * x / n for x in pred), *(100.0 * x / n for x in obs)))
    for s, m, o in check:
        loss_check -= math.log(max(model(p, s, m)[o], 1e-9))
    print('held-out -log likelihood per position %.4f' % (loss_check / max(len(check), 1)))


if __name__ == '__main__':
    main()
