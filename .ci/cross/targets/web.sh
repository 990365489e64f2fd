# WebAssembly: Debian's emscripten builds the engine alone (quillfeint.js and
# quillfeint.wasm; its link options are in web/engine/engine.cmake), run
# under node. There are no unit tests in this build: they need gtest and
# pipes. The page itself is tested by .ci/web.sh.
PACKAGES=(emscripten nodejs)
TOOLCHAIN=emscripten
EXE=.js
RUNNER=(node)
TESTING=OFF
STEPS=(bench perft uci_exchange)
