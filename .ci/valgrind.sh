#!/bin/sh
# A UCI session and a short EPD run under valgrind's memcheck: any invalid
# read or write, use of uninitialised memory or leak fails the run.
# The engine is the release build of `make test` (build/) when it is there,
# as in CI, so that nothing is built twice: a report then names functions
# but not lines. Without it, or with BUILD_DIR, an engine with line numbers
# is built there.
#   .ci/valgrind.sh                             build/, else build-valgrind/
#   BUILD_DIR=build-valgrind .ci/valgrind.sh    its own build, with -g
set -eu
cd "$(dirname "$0")/.."

. .ci/packages.sh
need_packages valgrind cmake ninja-build g++

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ -z "${BUILD_DIR:-}" ] && [ -f build/CMakeCache.txt ]; then
  build=build
else
  build=${BUILD_DIR:-build-valgrind}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
    -DBUILD_TESTING=OFF -DQF_TOOLS=OFF >/dev/null
fi
cmake --build "$build" --target quillfeint -j "$jobs"
engine=$build/quillfeint
memcheck="valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --track-origins=yes"

# The session: each step waits for its reply, so that no line reaches a
# running search early (a "quit" there would cut "go depth 8" short).
dir=$build/valgrind
rm -rf "$dir"
mkdir -p "$dir"
mkfifo "$dir/in"
$memcheck --log-file="$dir/session.log" "$engine" <"$dir/in" >"$dir/session.out" 2>&1 &
pid=$!
exec 3>"$dir/in"
send() { printf '%s\n' "$1" >&3; }
wait_for() {  # $3 (default 1) lines that begin with $1 in the output, within $2 seconds
  waited=0
  until [ "$(grep -c "^$1" "$dir/session.out")" -ge "${3:-1}" ]; do
    if [ "$waited" -ge "$2" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "valgrind session: no \"$1\" in time; output so far:"
      tail -n 20 "$dir/session.out"
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 1
    waited=$((waited + 1))
  done
}
send "uci"
wait_for "uciok" 300
send "setoption name Hash value 16"
send "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"
send "go depth 8"
wait_for "bestmove" 900
send "eval"
send "perft 3"
wait_for "perft(3) = " 300
# Endings, promotions and a mate, as the benchmark's positions would bring.
send "position fen 8/8/8/8/8/4k3/4P3/4K3 w - - 0 1"
send "go depth 10"
wait_for "bestmove" 900 2
send "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1 moves d1d8"
send "eval"
send "position fen 8/P6k/8/8/8/8/8/K7 w - - moves a7a8q"
send "go depth 6"
wait_for "bestmove" 900 3
# Lines that reach a running search: answered at once, or run after it.
send "position startpos"
send "go infinite"
send "isready"
send "eval"
send "perft 2"
send "stop"
wait_for "perft(2) = " 900
send "isready"
wait_for "readyok" 900 2
send "quit"
exec 3>&-
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "valgrind session: exit status $status"
  cat "$dir/session.log"
  exit 1
fi
grep -q "^bestmove" "$dir/session.out"
grep "ERROR SUMMARY" "$dir/session.log"

# The command-line EPD mode over a short file, each position on a node budget.
status=0
$memcheck --log-file="$dir/epd.log" "$engine" tests/fixtures/epd_eight_of_ten.epd nodes=20000 hash=8 \
  >"$dir/epd.out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "valgrind EPD run: exit status $status"
  tail -n 5 "$dir/epd.out"
  cat "$dir/epd.log"
  exit 1
fi
grep "ERROR SUMMARY" "$dir/epd.log"
echo "valgrind: no error"
