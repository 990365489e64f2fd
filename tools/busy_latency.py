#!/usr/bin/env python3
"""How a UCI engine answers while it searches with many threads on few cores.

For every engine and every thread count, one engine process is started under
"taskset -c CPUS", gets "uci", the Threads option (and any --option) and
"isready"; then each of --runs searches gets "position", "isready" (so that
nothing but the search is timed) and "go movetime 200"; 50 ms after "go" it
gets "isready". Two figures per search: how long "readyok" took after that
"isready", and the wall time from "go" to "bestmove". One line per engine and
thread count: minimum, median, 90th percentile and maximum of each, and the
machine's load average.

With --stop MS the searches are "go infinite" instead, "stop" is sent MS
after "go" (the "isready" still 50 ms after it), and the second figure is the
time from "stop" to "bestmove".

--busy starts one busy loop pinned to each processor of --cpus, at the
engine's priority, for the whole run: the outside load of a shared machine.

  tools/busy_latency.py --cpus 0,1 --threads 8,32,256 \\
      --engine new=build/quillfeint --engine ref=/usr/games/stockfish
  tools/busy_latency.py --cpus 1,2 --busy --threads 1,4 --stop 300 --runs 100 \\
      --option "Use NNUE=true" --engine new=build/quillfeint

Other processes on those cores change the figures: give the load with them.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

POSITIONS = ["startpos", "startpos moves e2e4 e7e5 g1f3"]


def measure(path, threads, options, cpus, runs, movetime, after_ms, stop_ms):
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
    for name, value in options:
        send(f"setoption name {name} value {value}")
    send("isready")
    wait("readyok")
    ready, wall = [], []
    for r in range(runs):
        send("position " + POSITIONS[r % len(POSITIONS)])
        send("isready")
        wait("readyok")
        go = time.monotonic()
        send("go infinite" if stop_ms else f"go movetime {movetime}")
        time.sleep(after_ms / 1000)
        asked = time.monotonic()
        send("isready")
        stopped = None
        if stop_ms:
            # readyok arrives long before the stop: read it first
            got_ready = wait("readyok")
            time.sleep(max(0, go + stop_ms / 1000 - time.monotonic()))
            stopped = time.monotonic()
            send("stop")
        else:
            got_ready = None
        got_best = None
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
        wall.append((got_best - (stopped if stopped else go)) * 1000)
    send("quit")
    p.wait()
    return ready, wall


def spread(xs):
    q = statistics.quantiles(xs, n=10, method="inclusive")[-1] if len(xs) > 1 else xs[0]
    return f"{min(xs):5.0f} {statistics.median(xs):5.0f} {q:5.0f} {max(xs):5.0f}"


def busy_loops(cpus):
    loops = []
    for cpu in cpus.split(","):
        if "-" in cpu:
            lo, hi = cpu.split("-")
            cores = range(int(lo), int(hi) + 1)
        else:
            cores = [int(cpu)]
        for c in cores:
            loops.append(subprocess.Popen(["taskset", "-c", str(c), sys.executable, "-c",
                                           "while True: pass"]))
    return loops


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--engine", action="append", required=True, help="NAME=PATH")
    ap.add_argument("--cpus", default="0,1", help="taskset's processor list")
    ap.add_argument("--threads", default="8,32,256")
    ap.add_argument("--option", action="append", default=[], help='"NAME=VALUE", set after Threads')
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--movetime", type=int, default=200)
    ap.add_argument("--after", type=int, default=50, help="ms from go to isready")
    ap.add_argument("--stop", type=int, default=0, help="go infinite, stop this many ms after go")
    ap.add_argument("--busy", action="store_true", help="a busy loop on each processor of --cpus")
    a = ap.parse_args()
    options = []
    for o in a.option:
        if "=" not in o:
            ap.error(f'--option: no "=" in "{o}"')
        options.append(tuple(o.split("=", 1)))
    if a.stop and a.stop <= a.after:
        ap.error("--stop must come after --after")
    second = f"stop {a.stop} ms after go infinite" if a.stop else f"go movetime {a.movetime}"
    print(f"cpus {a.cpus}{' (busy)' if a.busy else ''}, {second}, isready {a.after} ms after go, "
          f"{a.runs} runs{', ' + ', '.join(a.option) if a.option else ''}; "
          f"min median p90 max in ms{', bestmove from stop' if a.stop else ''}")
    loops = busy_loops(a.cpus) if a.busy else []
    try:
        for spec in a.engine:
            name, path = spec.split("=", 1)
            for t in [int(x) for x in a.threads.split(",")]:
                ready, wall = measure(path, t, options, a.cpus, a.runs, a.movetime, a.after, a.stop)
                print(f"{name:8} Threads {t:3}  readyok {spread(ready)}  bestmove {spread(wall)}"
                      f"  load {os.getloadavg()[0]:.1f}", flush=True)
    finally:
        for p in loops:
            p.kill()
            p.wait()


if __name__ == "__main__":
    main()
