#!/bin/sh
# Records the NNUE bench signature after the built-in network (or the
# learned evaluation) changed: runs "bench nnue" on the release build and
# writes its node total into tests/support/bench_signature.h and the README.
#   tools/record_nnue_signature.sh [build-dir]      (default build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target quillfeint
nodes=$(nice "$build/quillfeint" bench nnue | tail -1 | sed -n 's/^nodes = \([0-9]*\).*/\1/p')
[ -n "$nodes" ] || { echo "record_nnue_signature.sh: no node total from bench nnue" >&2; exit 1; }
sed -i "s/^constexpr uint64_t NnueBenchSignature = [0-9]*;/constexpr uint64_t NnueBenchSignature = $nodes;/" \
  tests/support/bench_signature.h
sed -i "s/^NNUE bench signature: \*\*[0-9]*\*\*/NNUE bench signature: **$nodes**/" README.md
echo "NNUE bench signature: $nodes"
