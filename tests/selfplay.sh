#!/bin/sh
# The real-game check, short version: a few games between two copies of the
# engine at 1 s + 0.01 s, every move refereed, the games written to
# <build-dir>/selfplay.pgn. Exit status 1 on any fault.
#   tests/selfplay.sh [build-dir] [more selfplay arguments, e.g. --games 100]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
exec "$build/tools/selfplay" --games 4 --time 1000 --inc 10 --jobs 2 --pgn "$build/selfplay.pgn" "$@"
