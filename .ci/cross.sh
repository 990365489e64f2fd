#!/bin/bash
# The other platforms: builds the engine and its tests for 32-bit x86 Linux,
# 32-bit ARM Linux and 64- and 32-bit Windows with Debian's cross compilers,
# and the engine alone for WebAssembly with Debian's emscripten, and runs
# each here (i686 directly, ARM under qemu-arm, Windows under wine,
# WebAssembly under node): the unit tests (none in the WebAssembly build),
# bench, deep perfts and a four-thread UCI exchange through a pipe. Then the bench node
# totals of the five and of a native build must all be equal.
#
#   .ci/cross.sh                  every target
#   .ci/cross.sh arm web          some of them (i686 arm win64 win32 web)
#
# Build directories are build-cross-<target> (QF_CROSS_PREFIX changes the
# "build-cross-" part). Installs what is missing first. Every run of a
# program has a time limit, and none runs past QF_CROSS_MINUTES (45) from
# the start, so a hang costs minutes, not the whole CI budget.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
ROOT=$PWD
PREFIX=${QF_CROSS_PREFIX:-build-cross-}
JOBS=$(nproc 2>/dev/null || echo 2)
[ "$JOBS" -gt 4 ] && JOBS=4

DEADLINE=$(($(date +%s) + ${QF_CROSS_MINUTES:-45} * 60))

ALL_TARGETS="i686 arm win64 win32 web"
TARGETS=${*:-$ALL_TARGETS}
for t in $TARGETS; do
  case " $ALL_TARGETS " in *" $t "*) ;; *) echo "cross.sh: unknown target \"$t\"" >&2; exit 2 ;; esac
done

# ---------------------------------------------------------------- install
install_missing() {
  local pkgs=(cmake ninja-build g++ libgtest-dev g++-i686-linux-gnu g++-arm-linux-gnueabihf
              g++-mingw-w64 qemu-user wine64 wine32:i386 emscripten nodejs) missing=() p sudo=""
  for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  # wine32 is an i386 package: the architecture must be known before the update.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 || return 1
  fi
  echo "cross: installing ${missing[*]}"
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends "${missing[@]}"
}

# ---------------------------------------------------------------- results
PASSED=0
FAILED=0
FAILURES=""
pass() { PASSED=$((PASSED + 1)); echo "cross: ok    $1"; }
fail() {
  FAILED=$((FAILED + 1))
  FAILURES="$FAILURES
  $1"
  echo "cross: FAIL  $1"
}
# Prints the end of a log after a failure.
show() { echo "---- last lines of $1"; tail -n "${2:-25}" "$1" | tr -d '\r'; echo "----"; }

declare -A NODES SECONDS_USED

# ---------------------------------------------------------------- targets
# Per target: toolchain file, program suffix, emulator, tests left out, and
# the line ending the UCI runs write (Windows interfaces send "\r\n").
#  - Uci.HashThatCannotBeAllocated limits the address space with ulimit -v,
#    which leaves qemu-arm no room for its own reservation of the guest's.
#  - OptionAlloc.* asks for an impossible table and takes the largest that
#    can be had: wine on Linux commits and zeroes whatever fits in 64-bit
#    address space, unlike Windows, and the machine runs out of memory.
#  - The WebAssembly build has no tests of its own: they need gtest and pipes.
target_setup() {
  EXE="" RUNNER=() EXCLUDE="" EOL='\n' TESTING=ON
  case $1 in
    i686) TOOLCHAIN=i686-linux ;;
    arm) TOOLCHAIN=arm-linux-gnueabihf RUNNER=(qemu-arm) EXCLUDE=Uci.HashThatCannotBeAllocated ;;
    win64) TOOLCHAIN=x86_64-w64-mingw32 EXE=.exe RUNNER=(/usr/lib/wine/wine64) EXCLUDE='OptionAlloc.*' EOL='\r\n' ;;
    win32) TOOLCHAIN=i686-w64-mingw32 EXE=.exe RUNNER=(/usr/lib/wine/wine) EOL='\r\n' ;;
    web) TOOLCHAIN=emscripten EXE=.js RUNNER=(node) TESTING=OFF ;;
  esac
  DIR=$ROOT/$PREFIX$1
  ENGINE=$DIR/quillfeint$EXE
}

build_target() {  # name
  local log=$DIR/build.log
  mkdir -p "$DIR"
  if ! { cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/$TOOLCHAIN.cmake" -DBUILD_TESTING=$TESTING &&
         cmake --build "$DIR" -j "$JOBS"; } > "$log" 2>&1; then
    fail "$1: build"
    show "$log" 40
    return 1
  fi
  pass "$1: build"
  # The 32-bit x86 builds must blend the evaluation in SSE2 single precision,
  # as every other build does; an x87 blend would change node counts.
  if [ "$TOOLCHAIN" = i686-linux ] || [ "$TOOLCHAIN" = i686-w64-mingw32 ]; then
    if grep -q -- "-msse2 -mfpmath=sse" "$DIR/build.ninja"; then
      pass "$1: SSE2 floating point"
    else
      fail "$1: SSE2 floating point (-msse2 -mfpmath=sse missing from the build)"
    fi
  fi
}

# The time limit for a run: the one asked for, cut to what the deadline leaves.
limit() {  # seconds
  local left=$((DEADLINE - $(date +%s)))
  [ "$left" -lt 1 ] && left=1
  [ "$1" -lt "$left" ] && left=$1
  echo "$left"
}

# Runs the target's program with a time limit, through its emulator.
run() {  # seconds program args...
  local secs
  secs=$(limit "$1")
  shift
  timeout -k 10 "$secs" "${RUNNER[@]}" "$@"
}

unit_tests() {  # name
  local layer prog log filter=() summary
  [ -n "$EXCLUDE" ] && filter=("--gtest_filter=-$EXCLUDE")
  for layer in bitboard board movegen eval search frontend; do
    prog=$DIR/tests/${layer}_test$EXE
    log=$DIR/${layer}_test.log
    if [ ! -e "$prog" ]; then
      fail "$1: ${layer}_test missing"
      continue
    fi
    # The tests look for their fixtures and the engine from the build tree.
    if (cd "$DIR/tests" && run 600 "$prog" "${filter[@]}") < /dev/null > "$log" 2>&1; then
      summary=$(tr -d '\r' < "$log" | grep -a '^\[  PASSED  \]' | tail -n 1)
      pass "$1: ${layer}_test ${summary#\[  PASSED  \] }"
    else
      fail "$1: ${layer}_test"
      show "$log" 40
    fi
  done
}

# Runs bench and keeps the node total and the processor time it reports.
bench() {  # name
  local log=$DIR/bench.log start end wall line nodes secs
  start=$(date +%s.%N)
  if ! run 900 "$ENGINE" bench < /dev/null > "$log" 2> "$DIR/bench.err"; then
    fail "$1: bench"
    show "$log"
    show "$DIR/bench.err"
    return
  fi
  end=$(date +%s.%N)
  line=$(tr -d '\r' < "$log" | grep -a '^nodes = ' | tail -n 1)
  nodes=$(echo "$line" | sed -n 's/^nodes = \([0-9]*\)\ttime = \([0-9.]*\)$/\1/p')
  secs=$(echo "$line" | sed -n 's/^nodes = \([0-9]*\)\ttime = \([0-9.]*\)$/\2/p')
  if [ -z "$nodes" ] || [ -z "$secs" ] || [ "$(grep -ac '^fen: ' "$log")" -ne 16 ]; then
    fail "$1: bench output"
    show "$log"
    return
  fi
  NODES[$1]=$nodes
  SECONDS_USED[$1]=$secs
  # The reported processor time must be in seconds: a wrong clock rate
  # would be off by a factor of a thousand, far outside these bounds.
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  if awk -v s="$secs" -v w="$wall" 'BEGIN { exit !(s > 0 && s <= 2 * w + 1 && s * 100 >= w) }'; then
    pass "$1: bench, $nodes nodes, $secs s of processor time ($wall s wall)"
  else
    fail "$1: bench time $secs s does not fit $wall s of wall time"
  fi
}

# Deep perfts through the command loop: start position, the position with
# every kind of castling, one with en-passant pins, and two with promotions.
PERFT_CASES=(
  "startpos|6|119060324"
  "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -|5|193690690"
  "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -|6|11030083"
  "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|5|15833292"
  "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8|5|89941194"
)

# The counts are asked one at a time through a pipe kept open, each after
# the one before has come: a perft ends early on "quit" or the end of input,
# as a search does, so nothing may follow the last request until its count.
perft() {  # name
  local log=$DIR/perft.log expect="" got c pos depth count n=0 step=""
  uci_start "$log" 900
  for c in "${PERFT_CASES[@]}"; do
    IFS='|' read -r pos depth count <<< "$c"
    n=$((n + 1))
    uci_send "position $pos"
    uci_send "perft $depth"
    expect+="perft($depth) = $count"$'\n'
    if ! uci_wait_lines "$log" '^perft(' "$n" 600; then
      step="no answer to perft $depth after position $pos"
      break
    fi
  done
  [ -z "$step" ] && uci_send quit
  exec 7>&-
  uci_exit 30
  got=$(tr -d '\r' < "$log" | grep -a '^perft(')$'\n'
  if [ -z "$step" ] && [ "$got" = "$expect" ]; then
    pass "$1: perft, ${#PERFT_CASES[@]} positions to depth 5 or 6"
  else
    fail "$1: perft totals${step:+: $step}"
    echo "expected:"
    printf '%s' "$expect"
    echo "got:"
    printf '%s' "$got"
  fi
}

# A chess interface's exchange through a pipe: the engine must answer
# "isready" while "go infinite" searches, end the search on "stop" and leave
# on "quit"; a second engine must end its search and itself when its input
# is closed during a search.
UCI_PID=""
uci_start() {  # log [seconds the engine may run, 300 if not given]
  rm -f "$DIR/uci.in"
  mkfifo "$DIR/uci.in"
  : > "$1"
  timeout -k 10 "$(limit "${2:-300}")" "${RUNNER[@]}" "$ENGINE" > "$1" 2>&1 < "$DIR/uci.in" &
  UCI_PID=$!
  exec 7> "$DIR/uci.in"
}
# Writes one line; an engine that is gone makes it fail, never kills the script.
uci_send() { (trap '' PIPE; printf "%s$EOL" "$1" >&7) 2> /dev/null; }
uci_seen() { tr -d '\r' < "$1" | grep -aq -- "$2"; }
uci_wait() {  # log pattern seconds
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    uci_seen "$1" "$2" && return 0
    kill -0 "$UCI_PID" 2>/dev/null || break
    sleep 0.1
  done
  uci_seen "$1" "$2"
}
uci_wait_lines() {  # log pattern count seconds: until count lines match
  local i
  for ((i = 0; i < $4 * 10; i++)); do
    [ "$(tr -d '\r' < "$1" | grep -ac -- "$2")" -ge "$3" ] && return 0
    kill -0 "$UCI_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(tr -d '\r' < "$1" | grep -ac -- "$2")" -ge "$3" ]
}
uci_exit() {  # seconds: the engine's exit status, or 124 if it is still running
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$UCI_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$UCI_PID" 2>/dev/null; then
    kill "$UCI_PID"
    wait "$UCI_PID" 2>/dev/null
    return 124
  fi
  wait "$UCI_PID"
}

uci_exchange() {  # name
  local log=$DIR/uci.log step=""
  uci_start "$log"
  uci_send uci
  if ! uci_wait "$log" '^uciok$' 120; then
    step="no uciok"
  else
    # Four search threads (the WebAssembly build, without threads, says it
    # uses one).
    uci_send "setoption name Threads value 4"
    uci_send "position startpos"
    uci_send "go infinite"
    if ! uci_wait "$log" '^info ' 60; then
      step="no info line after go infinite"
    else
      sleep 1
      uci_send isready
      if ! uci_wait "$log" '^readyok$' 30; then
        step="no readyok during the search"
      elif uci_seen "$log" '^bestmove'; then
        step="the infinite search ended before stop"
      else
        uci_send stop
        uci_wait "$log" '^bestmove [a-h][1-8][a-h][1-8]' 30 || step="no bestmove after stop"
      fi
    fi
  fi
  [ -z "$step" ] && uci_send quit
  exec 7>&-
  uci_exit 30
  local rc=$?
  [ -z "$step" ] && [ $rc -ne 0 ] && step="exit status $rc after quit"
  if [ -n "$step" ]; then
    fail "$1: UCI exchange: $step"
    show "$log"
    return
  fi

  log=$DIR/uci-eof.log
  uci_start "$log"
  uci_send "setoption name Threads value 4"
  uci_send "go infinite"
  if uci_wait "$log" '^info ' 120; then
    sleep 1
    exec 7>&-
    uci_exit 30
    rc=$?
    if [ $rc -ne 0 ]; then
      step="exit status $rc after the end of input"
    elif ! uci_seen "$log" '^bestmove '; then
      step="no bestmove after the end of input"
    fi
  else
    exec 7>&-
    uci_exit 30
    step="no info line after go infinite"
  fi
  if [ -n "$step" ]; then
    fail "$1: UCI end of input: $step"
    show "$log"
    return
  fi
  pass "$1: UCI exchange with 4 threads (isready and stop during go infinite, quit, end of input)"
}

# Each wine run gets a prefix of its own, made new: one left from before
# wine32 was installed could not run 32-bit programs.
WINE_PREFIXES=()
wine_prefix() {  # name
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quillfeint-wine-$1.XXXXXX")
  WINE_PREFIXES+=("$WINEPREFIX")
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "$1" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
  if timeout -k 10 "$(limit 300)" "${RUNNER[@]}" wineboot --init < /dev/null > "$DIR/wineboot.log" 2>&1 &&
     timeout -k 10 120 /usr/lib/wine/wineserver -w; then
    pass "$1: wine prefix"
  else
    fail "$1: wine prefix"
    show "$DIR/wineboot.log"
    return 1
  fi
}
wine_done() {
  [ -n "${WINEPREFIX:-}" ] && timeout 60 /usr/lib/wine/wineserver -w
  unset WINEPREFIX WINEARCH
}
cleanup() {
  local p
  for p in "${WINE_PREFIXES[@]}"; do
    WINEPREFIX=$p /usr/lib/wine/wineserver -k 2>/dev/null
    rm -rf "$p"
  done
}
trap cleanup EXIT

# ---------------------------------------------------------------- main
START=$(date +%s)
if ! install_missing; then
  echo "cross: could not install the cross toolchains and emulators"
  echo "cross: 0 passed, 1 failed"
  exit 1
fi

# The reference: a native engine-only build.
NATIVE=$ROOT/${PREFIX}native
mkdir -p "$NATIVE"
if { cmake -S "$ROOT" -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
       -DQF_TOOLS=OFF && cmake --build "$NATIVE" -j "$JOBS" --target quillfeint; } \
     > "$NATIVE/build.log" 2>&1; then
  pass "native: build"
  EXE="" RUNNER=() DIR=$NATIVE ENGINE=$NATIVE/quillfeint
  bench native
else
  fail "native: build"
  show "$NATIVE/build.log" 40
fi

for t in $TARGETS; do
  echo "cross: --- $t ($(($(date +%s) - START)) s so far)"
  target_setup "$t"
  build_target "$t" || continue
  if [ "${EXE}" = .exe ]; then
    wine_prefix "$t" || continue
  fi
  [ "$TESTING" = ON ] && unit_tests "$t"
  bench "$t"
  perft "$t"
  uci_exchange "$t"
  [ "${EXE}" = .exe ] && wine_done
done

# One signature for every build.
echo "cross: bench node totals and processor seconds:"
all_same=1
for b in native $TARGETS; do
  printf '  %-7s %12s nodes %10s s\n' "$b" "${NODES[$b]:-none}" "${SECONDS_USED[$b]:-}"
  [ "${NODES[$b]:-x}" = "${NODES[native]:-y}" ] || all_same=0
done
if [ $all_same = 1 ]; then
  pass "every build searches ${NODES[native]} bench nodes"
else
  fail "the bench node totals differ between builds"
fi

echo "cross: done in $(($(date +%s) - START)) s"
[ -n "$FAILURES" ] && echo "cross: failed:$FAILURES"
echo "cross: $PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
