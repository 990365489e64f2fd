#!/bin/sh
# Real clients against the built engine: Debian's polyglot adapter from its
# xboard side, the node-uci library from npm, the match driver's PGN read
# back by pgn-extract, two games in which both sides ponder, python-chess's
# analysis (from ../shared, skipped without it), and the chessops rules
# library from npm recomputing the Chess960 perft table the tests use.
# Installs whatever of these is missing (the npm packages only into a
# temporary directory), and installs the engine there with `cmake --install`
# for the clients to start. Exit status 1 when any check fails.
#   .ci/clients.sh [build-dir]    (default build/, configured here if need be)
set -u
cd "$(dirname "$0")/.." || exit 1
build=${1:-build}
PATH=$PATH:/usr/games
export PATH

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
missing=""
command -v polyglot >/dev/null || missing="$missing polyglot"
command -v pgn-extract >/dev/null || missing="$missing pgn-extract"
command -v node >/dev/null || missing="$missing nodejs"
command -v npm >/dev/null || missing="$missing npm"
command -v python3 >/dev/null || missing="$missing python3"
if [ -n "$missing" ]; then
  $sudo apt-get -o DPkg::Lock::Timeout=900 update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y \
    --no-install-recommends $missing || exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=""
  command -v ninja >/dev/null && generator="-G Ninja"
  cmake -S . -B "$build" $generator -DCMAKE_BUILD_TYPE=Release || exit 1
fi
cmake --build "$build" --target quillfeint selfplay -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" || exit 1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The clients drive the installed engine, so the install rules are tried too.
cmake --install "$build" --prefix "$tmp/inst" >/dev/null || exit 1
engine=$tmp/inst/bin/quillfeint
[ -f "$tmp/inst/share/doc/quillfeint/README.md" ] || { echo "README not installed"; exit 1; }
npm install --prefix "$tmp" --no-audit --no-fund --loglevel=error node-uci@1.3.4 chessops@0.15.1 || exit 1

passed=0
failed=0
# Each check has ten minutes (a few seconds to two minutes on an idle
# machine): a client that waits for ever fails its check instead of the run.
run() {
  echo "== $1"
  shift
  if timeout -k 10 600 "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "== FAILED"; fi
}
run "polyglot (xboard protocol)" bash tests/clients/polyglot.sh "$engine"
run "node-uci" env NODE_PATH="$tmp/node_modules" node tests/clients/node_uci.js "$engine"
run "self-play PGN" sh tests/clients/selfplay_pgn.sh "$build"
# Both sides ponder as under a GUI: "go ponder", then "ponderhit" or "stop".
run "self-play with pondering" "$build/tools/selfplay" --engine1 "$engine" --engine2 "$engine" \
  --games 2 --time 3000 --inc 30 --ponder
# python-chess's analysis of the installed engine (skipped without ../shared).
run "python-chess analysis" python3 tests/clients/python_chess_analysis.py "$engine"
run "Chess960 perft counts (chessops)" env NODE_PATH="$tmp/node_modules" node tests/clients/chess960_perft.mjs
echo "clients: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
