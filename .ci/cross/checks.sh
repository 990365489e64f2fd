# The checks of a built target that run its programs: the unit tests and
# bench (a step each in a target's STEPS). Sourced by .ci/cross.sh; the
# node totals of bench are kept in NODES (with the network: NNUE_NODES) and
# the processor times in SECONDS_USED for the comparison at the end.

declare -A NODES SECONDS_USED NNUE_NODES

unit_tests() {  # name
  local layer prog log filter=() summary
  [ -n "$EXCLUDE" ] && filter=("--gtest_filter=-$EXCLUDE")
  for layer in bitboard board movegen eval tablebase search frontend; do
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

# Runs bench, then "bench nnue" (the search with the built-in network), and
# keeps their node totals (NODES, NNUE_NODES) and bench's processor time.
bench() {  # name
  bench_run "$1" && bench_run "$1" nnue
}

bench_run() {  # name [argument]
  local log=$DIR/bench${2:+-$2}.log what="bench${2:+ $2}" start end wall line nodes secs
  start=$(date +%s.%N)
  if ! run 900 "$ENGINE" bench ${2:+"$2"} < /dev/null > "$log" 2> "$DIR/bench.err"; then
    fail "$1: $what"
    show "$log"
    show "$DIR/bench.err"
    return 1
  fi
  end=$(date +%s.%N)
  line=$(tr -d '\r' < "$log" | grep -a '^nodes = ' | tail -n 1)
  nodes=$(echo "$line" | sed -n 's/^nodes = \([0-9]*\)\ttime = \([0-9.]*\)$/\1/p')
  secs=$(echo "$line" | sed -n 's/^nodes = \([0-9]*\)\ttime = \([0-9.]*\)$/\2/p')
  if [ -z "$nodes" ] || [ -z "$secs" ] || [ "$(grep -ac '^fen: ' "$log")" -ne 16 ]; then
    fail "$1: $what output"
    show "$log"
    return 1
  fi
  if [ -n "${2:-}" ]; then
    NNUE_NODES[$1]=$nodes
  else
    NODES[$1]=$nodes
    SECONDS_USED[$1]=$secs
  fi
  # The reported processor time must be in seconds: a wrong clock rate
  # would be off by a factor of a thousand, far outside these bounds.
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  if awk -v s="$secs" -v w="$wall" 'BEGIN { exit !(s > 0 && s <= 2 * w + 1 && s * 100 >= w) }'; then
    pass "$1: $what, $nodes nodes, $secs s of processor time ($wall s wall)"
  else
    fail "$1: $what time $secs s does not fit $wall s of wall time"
    return 1
  fi
}
