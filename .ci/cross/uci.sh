# The checks that drive a target's engine through a pipe as a chess
# interface would (a step each in a target's STEPS): deep perfts, and a UCI
# exchange with four threads. Sourced by .ci/cross.sh.

# The engine through a pipe: started with its input a fifo held open on
# descriptor 7, its output in a log that the waits read.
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
# on "quit" with its input still open; a second engine must end its search and itself when its input
# is closed during a search.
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
  # "quit" ends the engine with its input still open, as interfaces keep it.
  local rc=0
  if [ -z "$step" ]; then
    uci_send quit
    uci_exit 30
    rc=$?
    [ $rc -eq 124 ] && step="still running 30 s after quit, its input open"
    [ $rc -ne 0 ] && [ -z "$step" ] && step="exit status $rc after quit"
  fi
  exec 7>&-
  [ -n "$step" ] && [ $rc -eq 0 ] && uci_exit 30  # the engine of an earlier failure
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
