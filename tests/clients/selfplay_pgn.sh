#!/bin/sh
# The match driver's PGN, read back by an independent PGN reader: games from
# the start position, from the FEN and EPD lines of openings.epd and from
# Chess960 start positions, and games
# against broken engines, must give files that pgn-extract replays move by
# move, with the same moves in its own standard notation, the seven standard
# tags, the start FEN, and a comment that says how each game ended.
#   tests/clients/selfplay_pgn.sh [build-dir]
set -u
build=$(cd "${1:-build}" && pwd) || exit 2
here=$(cd "$(dirname "$0")" && pwd)
PATH=$PATH:/usr/games
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
failed=0
ok() { echo "ok: $1"; }
fail() { echo "FAIL: $1"; failed=1; }
# has FILE REGEX: some tag line of FILE matches the extended regular expression.
has() {
  if grep -Eq -- "$2" "$1"; then ok "$(basename "$1"): $2"
  else fail "$(basename "$1"): no line matches $2"; fi
}
# says FILE REGEX: the move text of FILE, its lines joined, matches.
says() {
  if grep -v '^\[' "$1" | tr '\n' ' ' | grep -Eq -- "$2"; then ok "$(basename "$1"): $2"
  else fail "$(basename "$1"): the moves do not match $2"; fi
}

# The moves and results of a PGN text, one a line, without move numbers and comments.
moves() {
  grep -v '^\[' | tr '\n' ' ' | sed 's/{[^}]*}//g' | tr -s ' ' '\n' | grep -Ev '^([0-9]+\.+)?$'
}

# pgn-extract must read every game without a complaint and write back the
# same moves: it writes its own standard notation, so a nonstandard or
# ambiguous move would differ.
replays() {
  games=$(grep -c '^\[Event ' "$1")
  pgn-extract -s -Wsan -C -w 100000 -o "$tmp/back.pgn" "$1" 2>"$tmp/err"
  back=$(grep -c '^\[Event ' "$tmp/back.pgn")
  if [ -s "$tmp/err" ] || [ "$back" != "$games" ]; then
    fail "$(basename "$1"): pgn-extract read $back of $games games"; cat "$tmp/err"
  elif ! moves <"$1" >"$tmp/a" || ! moves <"$tmp/back.pgn" >"$tmp/b" ||
      ! cmp -s "$tmp/a" "$tmp/b"; then
    fail "$(basename "$1"): pgn-extract writes other moves"; diff "$tmp/a" "$tmp/b" | head
  else
    ok "$(basename "$1"): pgn-extract replays all $games games with the same moves"
  fi
  # Each game opens with the seven standard tags in their order.
  if awk '/^\[Event /{n=0} /^\[/{t[++n]=$1} /^$/ && n {if (t[1] t[2] t[3] t[4] t[5] t[6] t[7] != \
      "[Event[Site[Date[Round[White[Black[Result") bad=1; n=0} END{exit bad}' "$1"; then
    ok "$(basename "$1"): seven standard tags first, in order"
  else
    fail "$(basename "$1"): a game does not start with the seven standard tags"
  fi
}

# Games from the start position: the short real-game check.
"$here/../selfplay.sh" "$build" --games 4 --pgn "$tmp/start.pgn" >"$tmp/start.txt" ||
  { fail "start-position games"; cat "$tmp/start.txt"; }
replays "$tmp/start.pgn"
has "$tmp/start.pgn" '^\[Date "[0-9]{4}\.[0-9]{2}\.[0-9]{2}"\]$'
says "$tmp/start.pgn" '^ *1\. [a-h][34] '

# Games from set positions, two from each.
"$build/tools/selfplay" --games 12 --jobs 4 --max-plies 200 --openings "$here/openings.epd" \
  --pgn "$tmp/fen.pgn" >"$tmp/fen.txt" || { fail "games from openings.epd"; cat "$tmp/fen.txt"; }
replays "$tmp/fen.pgn"
has "$tmp/fen.pgn" '^\[FEN "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"\]$'
says "$tmp/fen.pgn" ' 1\. Ra8# \{White mates\} 1-0 '
says "$tmp/fen.pgn" ' 80\. [^ ]+ \{Draw by the fifty-move rule\} 1/2-1/2 '
says "$tmp/fen.pgn" '  \{Draw by insufficient material\} 1/2-1/2 '
says "$tmp/fen.pgn" '  \{Draw by stalemate\} 1/2-1/2 '
says "$tmp/fen.pgn" ' 1\.\.\. a1=Q\+ '
[ "$(grep -c '^\[SetUp "1"\]$' "$tmp/fen.pgn")" = 12 ] && ok "SetUp tag in all 12 games" ||
  fail "SetUp tag missing"

# Scores (--scores): every move an engine chose gets the last score it
# reported, from White's side; the opening's moves get none. The mate in one
# is found at the first depth, whatever the clock; in the promotion game
# Black is winning, so its scores are below zero or a mate by Black.
printf '%s\n' '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1' '4k3/8/8/8/8/8/p7/4K3 b - - 0 1' \
  >"$tmp/scores.epd"
"$build/tools/selfplay" --games 4 --jobs 2 --max-plies 100 --scores --openings "$tmp/scores.epd" \
  --pgn "$tmp/scores.pgn" >"$tmp/scores.txt" || { fail "games with --scores"; cat "$tmp/scores.txt"; }
replays "$tmp/scores.pgn"
says "$tmp/scores.pgn" ' 1\. Ra8# \{\[%eval #1\]\} \{White mates\} 1-0 '
says "$tmp/scores.pgn" ' 1\.\.\. a1=Q\+ \{\[%eval (-[0-9]+\.[0-9]{2}|#-[0-9]+)\]\} '
plies=$(($(moves <"$tmp/scores.pgn" | wc -l) - 4))
evals=$(grep -v '^\[' "$tmp/scores.pgn" | tr '\n' ' ' | grep -Eo '\{\[%eval (-?[0-9]+\.[0-9]{2}|#-?[0-9]+)\]\}' | wc -l)
[ "$plies" = "$evals" ] && ok "scores.pgn: a score after each of the $plies moves" ||
  fail "scores.pgn: $evals scores for $plies moves"
"$build/tools/selfplay" --games 2 --max-plies 10 --scores --pgn "$tmp/scores-start.pgn" \
  >"$tmp/scores-start.txt" || { fail "games with --scores from the start"; cat "$tmp/scores-start.txt"; }
says "$tmp/scores-start.pgn" '^ *1\. e4 e5 2\. Nf3 Nc6 3\. [^ {}]+ \{\[%eval -?[0-9]+\.[0-9]{2}\]\} '
# Without --scores there is none.
if grep -q '%eval' "$tmp/start.pgn" "$tmp/fen.pgn"; then fail "a score without --scores"
else ok "no score without --scores"; fi

# Chess960 games (--chess960): start positions by their usual numbers, from
# the seed: 0 (BBQNNRKR) then 389 (QRBBNNKR, its field as KQkq) for seed 0,
# 518 (the standard set-up) for seed 922. Castling is O-O and O-O-O in the PGN.
for seed in 0 922; do
  "$here/../selfplay.sh" "$build" --chess960 --seed $seed --games 4 --pgn "$tmp/960-$seed.pgn" \
    >"$tmp/960-$seed.txt" || { fail "Chess960 games, seed $seed"; cat "$tmp/960-$seed.txt"; }
  replays "$tmp/960-$seed.pgn"
  has "$tmp/960-$seed.pgn" '^\[Variant "Chess960"\]$'
done
has "$tmp/960-0.pgn" '^\[FEN "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1"\]$'
has "$tmp/960-0.pgn" '^\[FEN "qrbbnnkr/pppppppp/8/8/8/8/PPPPPPPP/QRBBNNKR w KQkq - 0 1"\]$'
has "$tmp/960-922.pgn" '^\[FEN "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"\]$'

# Games against broken engines: the fault loses, and the driver fails.
# Only the hang needs a short margin: the slow engine answers within it.
for fault in illegal crash hang slow; do
  ln -s "$here/fake_engine.sh" "$tmp/broken-$fault"
  margin=3000
  [ $fault = hang ] && margin=300
  if "$build/tools/selfplay" --games 2 --time 300 --margin $margin --engine2 "$tmp/broken-$fault" \
      --pgn "$tmp/$fault.pgn" >"$tmp/$fault.txt"; then
    fail "broken-$fault: the driver reports no fault"
  fi
  replays "$tmp/$fault.pgn"
  has "$tmp/$fault.pgn" "^\\[Black \"Broken $fault\"\\]$"
done
# Both games of the pair open 1. e4 e5 2. Nf3 Nc6; the broken engine's first
# move ends each at once. White's third move in the first game is the
# engine's own choice on a 300 ms clock, so any move is taken there: what the
# driver must do is stop at Black's reply, the first move of the broken side.
says "$tmp/illegal.pgn" '^ *1\. e4 e5 2\. Nf3 Nc6 3\. [^ {}]+ \{Black.s engine played the illegal move "0000"\} 1-0 +1\. e4 e5 2\. Nf3 Nc6 \{White.s engine played the illegal move "0000"\} 0-1 *$'
[ "$(grep -c '^\[Termination "rules infraction"\]$' "$tmp/illegal.pgn")" = 2 ] &&
  ok "illegal.pgn: Termination \"rules infraction\" in both games" ||
  fail "illegal.pgn: Termination \"rules infraction\" missing"
says "$tmp/crash.pgn" ' 2\. Nf3 Nc6 \{White.s engine crashed \(exit 3\)\} 0-1 '
has "$tmp/crash.pgn" '^\[Termination "abandoned"\]$'
says "$tmp/hang.pgn" '\{Black.s engine hung: no bestmove within its clock and 300 ms\} 1-0 '
says "$tmp/slow.pgn" '\{White.s engine lost on time \([0-9]+ ms on a clock of 300 ms\)\} 0-1 '
has "$tmp/slow.pgn" '^\[Termination "time forfeit"\]$'
exit $failed
