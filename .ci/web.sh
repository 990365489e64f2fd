#!/bin/bash
# The web build as a person meets it: `make web` (the WebAssembly engine,
# the page and its packages from web/package-lock.json through `npm ci`),
# the page's own tests under node, then the page in Debian's Chromium,
# headless, driven by puppeteer-core (which never downloads a browser).
# Prints where the screenshots of the page are, for the CI artifacts. The engine build's bench, perfts and UCI exchange under node
# are checked by .ci/cross.sh web.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
. .ci/packages.sh
need_packages make cmake ninja-build emscripten nodejs chromium || exit 1
# A node that is not Debian's may bring its own npm, which Debian's npm
# package would conflict with.
command -v npm > /dev/null || need_packages npm || exit 1

JOBS=$(nproc 2>/dev/null || echo 2)
[ "$JOBS" -gt 4 ] && JOBS=4
FAILED=0
step() {  # name command...
  local name=$1
  shift
  echo "web: --- $name"
  local run=(timeout -k 10 900)
  declare -F "$1" > /dev/null && run=()  # a function here: its commands have their own limits
  local t0=$SECONDS
  if "${run[@]}" "$@"; then echo "web: ok    $name ($((SECONDS - t0)) s)"
  else echo "web: FAIL  $name ($((SECONDS - t0)) s)"; FAILED=$((FAILED + 1)); fi
}

step "make web" make web JOBS="$JOBS"
# The node total of bench must be the native build's (build/, made by
# `make test` before this script runs; made here if it is missing).
bench_nodes() { "$@" bench 2>/dev/null | sed -n 's/^nodes = \([0-9]*\)\t.*/\1/p' | tail -n 1; }
same_bench() {
  [ -x build/quillfeint ] || make all JOBS="$JOBS" > /dev/null || return 1
  local native web nosimd
  native=$(bench_nodes timeout 600 build/quillfeint)
  web=$(bench_nodes timeout 600 node build-web/quillfeint.js)
  nosimd=$(bench_nodes timeout 600 node build-web/quillfeint-nosimd.js)
  echo "web: bench nodes: native ${native:-none}, WebAssembly under node ${web:-none}, without SIMD128 ${nosimd:-none}"
  [ -n "$native" ] && [ "$native" = "$web" ] && [ "$native" = "$nosimd" ]
}
step "bench under node equals native" same_bench
# A command-line mode that reads a file of the host's, by a relative name.
step "EPD mode under node" sh -c 'node build-web/quillfeint.js tests/fixtures/epd_standard_mates.epd |
  tail -n 1 | grep -qx "result = 15/15"'
step "page tests under node" node --test web/tests/unit/
# Each browser test file in a browser of its own, one after another: each
# runs engines with several threads. Each keeps its screenshots for the CI
# artifacts in build-web/screenshots/.
SHOTS=$PWD/build-web/screenshots
rm -rf "$SHOTS"
for t in web/tests/browser/*.test.mjs; do
  step "page in Chromium: $(basename "$t" .test.mjs)" env QF_SCREENSHOTS="$SHOTS" node --test "$t"
done
if ls "$SHOTS"/*.png > /dev/null 2>&1; then
  echo "web: screenshots (CI artifacts): $(cd "$SHOTS" && echo *.png) in $SHOTS"
else
  echo "web: FAIL  no screenshot in $SHOTS"
  FAILED=$((FAILED + 1))
fi
[ "$FAILED" -eq 0 ]
