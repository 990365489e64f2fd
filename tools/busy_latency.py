#!/usr/bin/env python3
"""How a UCI engine answers while it searches with many threads on few cores.

For every engine and every thread count, one engine process is started under
"taskset -c CPUS", gets "uci", the Threads option and "isready"; then each of
--runs searches gets "position", "isready" (so that nothing but the search is
timed) and "go movetime 200"; 50 ms after "go" it gets "isready". Two figures
per search: how long "readyok" took after that "isready", and the wall time
from "go" to "bestmove". One line per engine and thread count: minimum,
median and maximum of each, and the machine's load average.

  tools/busy_latency.py --cpus 0,1 --threads 8,32,256 \\
      --engine new=build/quillfeint --engine ref=/usr/games/stockfish

Other processes on those cores change the figures: give the load with them.
"""
import argparse
import os
import statistics
import subprocess
import time

POSITIONS = ["startpos", "startpos moves e2e4 e7e5 g1f3"]


def measure(path, threads, cpus, runs, movetime, after_ms):
    p = subprocess.Popen(["taskset", "-c", cpus, path], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    def wait(start):
        while True:
            line = p.stdout.readline()
            if not line:
                raise SystemExit(f"{path}: the engine ended")
            if line.startswith(start):
                return time.monotonic()

    send("uci")
    wait("uciok")
    send(f"setoption name Threads value {threads}")
    send("isready")
    wait("readyok")
    ready, wall = [], []
    for r in range(runs):
        send("position " + POSITIONS[r % len(POSITIONS)])
        send("isready")
        wait("readyok")
        go = time.monotonic()
        send(f"go movetime {movetime}")
        time.sleep(after_ms / 1000)
        asked = time.monotonic()
        send("isready")
        got_ready = got_best = None
        while got_ready is None or got_best is None:
            line = p.stdout.readline()
            if not line:
                raise SystemExit(f"{path}: the engine ended")
            now = time.monotonic()
            if line.startswith("readyok") and got_ready is None:
                got_ready = now
            elif line.startswith("bestmove") and got_best is None:
                got_best = now
        ready.append((got_ready - asked) * 1000)
        wall.append((got_best - go) * 1000)
    send("quit")
    p.wait()
    return ready, wall


def spread(xs):
    return f"{min(xs):5.0f} {statistics.median(xs):5.0f} {max(xs):5.0f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--engine", action="append", required=True, help="NAME=PATH")
    ap.add_argument("--cpus", default="0,1", help="taskset's processor list")
    ap.add_argument("--threads", default="8,32,256")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--movetime", type=int, default=200)
    ap.add_argument("--after", type=int, default=50, help="ms from go to isready")
    a = ap.parse_args()
    print(f"cpus {a.cpus}, go movetime {a.movetime}, isready {a.after} ms after go, "
          f"{a.runs} runs; min median max in ms")
    for spec in a.engine:
        name, path = spec.split("=", 1)
        for t in [int(x) for x in a.threads.split(",")]:
            ready, wall = measure(path, t, a.cpus, a.runs, a.movetime, a.after)
            print(f"{name:8} Threads {t:3}  readyok {spread(ready)}  bestmove {spread(wall)}"
                  f"  load {os.getloadavg()[0]:.1f}", flush=True)


if __name__ == "__main__":
    main()
