#!/bin/sh
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers, and runs each for a bounded time on seeds
# from the tests. Any finding (a sanitizer report, a failed check, a crash,
# a hang, a leak, running out of memory) fails the run; the input that
# caused it is left in $BUILD_DIR/artifacts.
# The targets run side by side, as many at a time as there are processors
# (JOBS), so each has its seconds whatever the machine and the step takes
# about seconds times targets over processors.
#   .ci/fuzz.sh                              50 seconds per target
#   FUZZ_SECONDS=3600 BUILD_DIR=build-fuzz .ci/fuzz.sh
set -eu
cd "$(dirname "$0")/.."

. .ci/packages.sh
need_packages clang libclang-rt-14-dev cmake ninja-build libgtest-dev

build=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-50}
cxx=$(command -v clang++ || command -v clang++-14)
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$build" -j "$jobs"

rm -rf "$build/seeds" "$build/artifacts" "$build"/fuzz_*.status
fuzz/make_seeds.sh "$build/seeds"
mkdir -p "$build/artifacts"

# Each target: its dictionary and longest input.
targets="uci fen position table"
options() {  # target
  case $1 in
    uci) dict=uci.dict max_len=8192 ;;
    fen) dict=fen.dict max_len=512 ;;
    position) dict=fen.dict max_len=16384 ;;
    table) dict=table.dict max_len=65536 ;;
  esac
}
# Fuzzes one target; its log is $build/fuzz_<target>.log, its exit status
# in $build/fuzz_<target>.status.
fuzz_one() {  # target
  options "$1"
  corpus=$build/corpus/$1
  mkdir -p "$corpus"
  # -close_fd_mask=1 silences the engine's standard output.
  st=0
  "$build/fuzz_$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -dict="fuzz/$dict" -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$1-" \
    "$corpus" "fuzz/seeds/$1" "$build/seeds/$1" >"$build/fuzz_$1.log" 2>&1 || st=$?
  echo "$st" >"$build/fuzz_$1.status"
}

running=0
for target in $targets; do
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

status=0
for target in $targets; do
  log=$build/fuzz_$target.log
  if [ "$(cat "$build/fuzz_$target.status")" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: $runs inputs in $seconds s, corpus $(ls "$build/corpus/$target" | wc -l) files, no finding"
  else
    status=1
    echo "fuzz_$target: FINDING (log $log, inputs in $build/artifacts):"
    grep -v '^INFO\|^#' "$log" | tail -n 40
  fi
done
if [ -n "$(ls "$build/artifacts")" ]; then
  status=1
  ls -l "$build/artifacts"
fi
exit $status
