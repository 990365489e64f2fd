#!/bin/sh
# Writes seed corpora for the fuzz targets into OUT/fen, OUT/position,
# OUT/uci and OUT/table, from the positions and move lists of the tests and
# their fixtures: every FEN found there, every "startpos moves" line, short
# sessions built on them, and the test data's table files.
#   fuzz/make_seeds.sh OUT
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out/fen" "$out/position" "$out/uci"

fen_re='[1-8pnbrqkPNBRQK]{1,8}(/[1-8pnbrqkPNBRQK]{1,8}){7} [wb] (-|[A-HKQa-hkq]{1,4}) (-|[a-h][1-8])( [0-9]+ [0-9]+)?'
moves_re='startpos moves( [a-h][1-8][a-h][1-8][nbrq]?)+'

grep -rhoE "$fen_re" "$root/tests" | sort -u > "$out/fens.txt"
grep -rhoE "$moves_re" "$root/tests" | sort -u > "$out/games.txt"

# One file per seed, named by its line number in the list.
n=0
while IFS= read -r fen; do
  n=$((n + 1))
  printf '%s' "$fen" > "$out/fen/$n"
  printf 'fen %s moves' "$fen" > "$out/position/fen$n"
  printf 'uci\nposition fen %s\neval\ngo depth 3\nperft 2\nisready\n' "$fen" > "$out/uci/fen$n"
done < "$out/fens.txt"
n=0
while IFS= read -r game; do
  n=$((n + 1))
  printf '%s' "$game" > "$out/position/game$n"
  printf 'position %s\ngo wtime 100 btime 100\nstop\neval\n' "$game" > "$out/uci/game$n"
done < "$out/games.txt"
rm -f "$out/fens.txt" "$out/games.txt"

# Each table file of the test data, its name on the first line.
mkdir -p "$out/table"
for f in "$root"/tests/fixtures/syzygy/*.rtb[wz]; do
  name=$(basename "$f")
  { printf '%s\n' "$name"; cat "$f"; } > "$out/table/$name"
done
