#!/usr/bin/env python3
"""Wall-clock time from "go" to "bestmove" of UCI engines, per hash size.

For every engine, every Hash size and every go line, a fresh engine process
gets "uci", the Hash option and "isready" (timed: the table's allocation);
then each of --runs positions gets
"position", "isready" (so that nothing but the search is timed), and the go
line, timed from writing it to reading "bestmove". One line per combination:
the largest and the median time, and for "movetime" lines the largest overrun
of the movetime.

  tools/go_overrun.py --engine new=build/quillfeint --engine ref=/usr/games/stockfish
  tools/go_overrun.py --engine new=build/quillfeint --hash 16,1024 --runs 5 \\
      --go "go movetime 10"

Run one engine at a time: the figures are only worth anything on an idle core.
"""
import argparse
import os
import re
import select
import statistics
import subprocess
import sys
import time

# Openings and middlegames, taken in turn by the runs.
POSITIONS = [
    "startpos",
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
    "startpos moves d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "fen r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "fen 4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "fen rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "fen r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
    "fen r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "fen r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    "fen r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "fen 4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
    "fen 2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
    "fen r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16",
    "fen 3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22",
    "fen r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
    "fen 4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22",
    "fen 3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26",
]


class Engine:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0)
        self.buf = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())

    def read_until(self, prefix, timeout=120.0):
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.buf:
                line, self.buf = self.buf.split(b"\n", 1)
                if line.decode(errors="replace").startswith(prefix):
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise RuntimeError("no %r within %.0f s" % (prefix, timeout))
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("the engine ended before %r" % prefix)
            self.buf += chunk

    def close(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        self.proc.wait(timeout=30)


def measure(path, hash_mb, go, runs):
    e = Engine(path)
    e.send("uci")
    e.read_until("uciok")
    start = time.monotonic()
    e.send("setoption name Hash value %d" % hash_mb)
    e.send("isready")
    ready = (e.read_until("readyok") - start) * 1000.0
    times = []
    for i in range(runs):
        e.send("position " + POSITIONS[i % len(POSITIONS)])
        e.send("isready")
        e.read_until("readyok")
        start = time.monotonic()
        e.send(go)
        times.append((e.read_until("bestmove") - start) * 1000.0)
    e.close()
    return ready, times


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--engine", action="append", required=True, metavar="LABEL=PATH")
    ap.add_argument("--hash", default="16,256,1024,4096", help="Hash sizes in MB, comma-separated")
    ap.add_argument("--go", action="append", metavar="LINE",
                    help='go lines (default "go movetime 10" and "go wtime 900 btime 900")')
    ap.add_argument("--runs", type=int, default=20)
    args = ap.parse_args()
    gos = args.go or ["go movetime 10", "go wtime 900 btime 900"]
    print("| engine | Hash MB | setoption to readyok ms | go | max ms | median ms | max overrun ms |")
    print("|---|---|---|---|---|---|---|")
    for spec in args.engine:
        label, _, path = spec.partition("=")
        for mb in [int(x) for x in args.hash.split(",")]:
            for go in gos:
                ready, t = measure(path or label, mb, go, args.runs)
                m = re.search(r"movetime (\d+)", go)
                over = "%.1f" % (max(t) - int(m.group(1))) if m else ""
                print("| %s | %d | %.0f | `%s` | %.1f | %.1f | %s |" %
                      (label, mb, ready, go, max(t), statistics.median(t), over), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
