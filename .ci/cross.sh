#!/bin/bash
# The other platforms: builds the engine and its tests for 32-bit x86 Linux,
# 32-bit ARM Linux and 64- and 32-bit Windows with Debian's cross compilers,
# and the engine alone for WebAssembly with Debian's emscripten, and runs
# each here (i686 directly, ARM under qemu-arm, Windows under wine,
# WebAssembly under node): the unit tests (none in the WebAssembly build),
# bench (and bench nnue), deep perfts and a four-thread UCI exchange through a pipe. Then the bench node
# totals of the five and of a native build must all be equal, and so must their bench nnue totals.
#
#   .ci/cross.sh                  every target
#   .ci/cross.sh arm web          some of them (i686 arm win64 win32 web)
#
# Where things are, in .ci/cross/:
#   targets/<target>.sh   how one target is built and run: its packages,
#                         toolchain file, emulator, tests left out, steps
#   build.sh              reading a target's file, the build
#   checks.sh             the unit tests and bench
#   uci.sh                deep perfts and the UCI exchange through a pipe
#   wine.sh               the wine prefix of a Windows target
#   common.sh             results, time limits, installing packages
#
# Build directories are build-cross-<target> (QF_CROSS_PREFIX changes the
# "build-cross-" part); the native reference and WebAssembly build in the
# trees of `make test` and `make web` (build/ when it is there, build-web/),
# so that CI builds nothing twice. Installs what is missing first. Every run
# of a program has a time limit, none runs past QF_CROSS_TARGET_MINUTES (20)
# from the start of its target nor past QF_CROSS_MINUTES (60) from the start
# of the script: a hang costs one target's minutes, not the whole CI budget,
# and a slow target leaves the others theirs.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
ROOT=$PWD
PREFIX=${QF_CROSS_PREFIX:-build-cross-}
JOBS=$(nproc 2>/dev/null || echo 2)
[ "$JOBS" -gt 4 ] && JOBS=4

END=$(($(date +%s) + ${QF_CROSS_MINUTES:-60} * 60))
# The deadline of the target starting now: its own minutes, within the end.
target_deadline() {
  DEADLINE=$(($(date +%s) + ${QF_CROSS_TARGET_MINUTES:-20} * 60))
  [ "$DEADLINE" -gt "$END" ] && DEADLINE=$END
}
target_deadline

ALL_TARGETS="i686 arm win64 win32 web"
TARGETS=${*:-$ALL_TARGETS}
for t in $TARGETS; do
  case " $ALL_TARGETS " in *" $t "*) ;; *) echo "cross.sh: unknown target \"$t\"" >&2; exit 2 ;; esac
done

for part in common build checks uci wine; do
  . "$ROOT/.ci/cross/$part.sh"
done
trap wine_cleanup EXIT

START=$(date +%s)
# What the native reference and the targets asked for need.
packages=(cmake ninja-build g++ libgtest-dev)
for t in native $TARGETS; do
  target_setup "$t"
  packages+=("${PACKAGES[@]}")
done
if ! install_missing "${packages[@]}"; then
  echo "cross: could not install the cross toolchains and emulators"
  echo "cross: 0 passed, 1 failed"
  exit 1
fi

# The native reference first, then each target: build, then its steps.
for t in native $TARGETS; do
  [ "$t" = native ] || echo "cross: --- $t ($(($(date +%s) - START)) s so far)"
  target_deadline
  target_setup "$t"
  build_target "$t" || continue
  if declare -F before_steps > /dev/null; then before_steps "$t" || continue; fi
  for step in "${STEPS[@]}"; do
    "$step" "$t"
  done
  if declare -F after_steps > /dev/null; then after_steps; fi
done

# One signature for every build, per evaluation: prints each build's total
# (and its processor seconds, when kept) and passes when all equal the native one.
same_totals() {  # title, name of the totals' array, what is counted, [name of the seconds' array]
  local -n totals=$2
  local b all_same=1
  [ -n "${4:-}" ] && local -n secs=$4
  echo "cross: $1:"
  for b in native $TARGETS; do
    if [ -n "${4:-}" ]; then
      printf '  %-7s %12s nodes %10s s\n' "$b" "${totals[$b]:-none}" "${secs[$b]:-}"
    else
      printf '  %-7s %12s nodes\n' "$b" "${totals[$b]:-none}"
    fi
    [ "${totals[$b]:-x}" = "${totals[native]:-y}" ] || all_same=0
  done
  if [ $all_same = 1 ]; then
    pass "every build searches ${totals[native]} $3 nodes"
  else
    fail "the $3 node totals differ between builds"
  fi
}
same_totals "bench node totals and processor seconds" NODES bench SECONDS_USED
# With the network too: every build's kernels give the same integers.
same_totals "bench nnue node totals" NNUE_NODES "bench nnue"

echo "cross: done in $(($(date +%s) - START)) s"
[ -n "$FAILURES" ] && echo "cross: failed:$FAILURES"
echo "cross: $PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
