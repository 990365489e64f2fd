#!/bin/sh
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers, and runs each for a bounded time on seeds
# from the tests. Any finding (a sanitizer report, a failed check, a crash,
# a hang, a leak, running out of memory) fails the run; the input that
# caused it is left in $BUILD_DIR/artifacts.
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
cmake --build "$build" -j "${JOBS:-4}"

rm -rf "$build/seeds" "$build/artifacts"
fuzz/make_seeds.sh "$build/seeds"
mkdir -p "$build/artifacts"

status=0
for target in uci fen position table; do
  case $target in
    uci) dict=uci.dict max_len=8192 ;;
    fen) dict=fen.dict max_len=512 ;;
    position) dict=fen.dict max_len=16384 ;;
    table) dict=table.dict max_len=65536 ;;
  esac
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  log=$build/fuzz_$target.log
  # -close_fd_mask=1 silences the engine's standard output.
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -dict="fuzz/$dict" -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "fuzz/seeds/$target" "$build/seeds/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: $runs inputs in $seconds s, corpus $(ls "$corpus" | wc -l) files, no finding"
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
