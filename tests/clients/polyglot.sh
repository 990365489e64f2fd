#!/bin/bash
# The engine behind Debian's polyglot adapter, driven from its xboard side as
# xboard itself would: the handshake and its features (the engine's name and
# options), options set from xboard, a game in force mode that the engine
# ends with mate, and a game on the clock where each reply must be a legal
# move that polyglot accepts.
#   tests/clients/polyglot.sh [path/to/quillfeint]
set -u
engine=$(realpath "${1:-build/quillfeint}") || exit 2
PATH=$PATH:/usr/games
tmp=$(mktemp -d)
pg_pid=""
trap '[ -z "$pg_pid" ] || kill "$pg_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
cat >"$tmp/quillfeint.ini" <<INI
[PolyGlot]
EngineDir = $(dirname "$engine")
EngineCommand = ./$(basename "$engine")
Log = true
LogFile = $tmp/polyglot.log
[Engine]
Hash = 16
INI

failed=0
ok() { echo "ok: $1"; }
fail() { echo "FAIL: $1"; failed=1; }
coproc PG { cd "$tmp" && exec polyglot quillfeint.ini 2>&1; }
pg_pid=$PG_PID
send() { printf '%s\n' "$@" >&"${PG[1]}"; }
# expect REGEX: reads polyglot's lines, keeping them in $seen (and all of
# them in $all), until one matches (left in $line); false after 20 s without.
all=""
expect() {
  seen=""
  while IFS= read -r -t 20 line <&"${PG[0]}"; do
    seen+="$line"$'\n'
    all+="$line"$'\n'
    [[ $line =~ $1 ]] && return 0
  done
  return 1
}
check() {
  if expect "$1"; then ok "$2"; else fail "$2: no line matching $1"; printf '%s' "$seen"; fi
}

send xboard "protover 2"
if expect '^feature done=1$'; then
  for want in 'myname="Quillfeint 3.7.1"' 'usermove=1' 'setboard=1' 'memory=1' \
      'option="Verbose -check 1"' 'option="AutoClearHash -check 0"' \
      'option="TimeBuffer -spin 100 0 5000"'; do
    grep -qxF "feature $want" <<<"$seen" && ok "feature $want" || fail "no feature $want"
  done
else
  fail "no \"feature done=1\""; printf '%s' "$seen"
fi
send "accepted done" "memory 24" "option TimeBuffer=50" "ping 1"
check '^pong 1$' "pong after the options"

# Force mode: the moves of a lost game, then "go": White mates at once.
send new force post "usermove e2e4" "usermove e7e5" "usermove d1h5" "usermove b8c6" \
  "usermove f1c4" "usermove g8f6" "time 1000" "otim 1000" go
check '^move h5f7$' "the engine plays the mate h5f7"
check '^1-0 \{White mates\}$' "polyglot sees the mate"
grep -q '^[0-9]\+ [-+]\?[0-9]\+ [0-9]\+ [0-9]\+' <<<"$all" && ok "thinking output" ||
  fail "no thinking output"

# A game on the clock, the engine playing Black: any reply polyglot takes is
# legal (it resigns for the engine on an illegal one). d2d4 is legal after
# every first reply.
send new "level 40 5 0" "time 1000" "otim 1000" "usermove e2e4"
black_first="b8a6 b8c6 g8f6 g8h6"
for f in a b c d e f g h; do black_first+=" ${f}7${f}6 ${f}7${f}5"; done
if expect '^move |illegal'; then
  reply=${line#move }
  [[ " $black_first " == *" $reply "* ]] && ok "legal first reply $reply" ||
    fail "first reply \"$line\" is no legal move"
else
  fail "no reply to e2e4"; printf '%s' "$seen"
fi
send "time 950" "otim 980" "usermove d2d4"
check '^move [a-h][1-8][a-h][1-8][nbrq]?$' "a reply to d2d4"
grep -q illegal <<<"$seen" && fail "polyglot rejects a move: $seen"
send "ping 2"
check '^pong 2$' "pong at the end"
send quit
for _ in $(seq 50); do kill -0 "$pg_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pg_pid" 2>/dev/null && fail "polyglot still running after quit" || pg_pid=""

# What polyglot told the engine: the options and the clocks of the game.
log=$tmp/polyglot.log
for want in 'setoption name Hash value 24' 'setoption name TimeBuffer value 50' \
    'position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6' 'go wtime 10000 btime 10000' \
    'go wtime 9800 btime 9500' 'quit'; do
  grep -q "Adapter->Engine: $want" "$log" && ok "engine got \"$want\"" ||
    fail "engine never got \"$want\""
done
grep -q 'Child exited with status 0' "$log" && ok "engine exit status 0" || fail "engine exit status"
exit $failed
