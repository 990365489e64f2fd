# WebAssembly: Debian's emscripten builds the engine alone (quillfeint.js and
# quillfeint.wasm; its link options are in web/engine/engine.cmake), run
# under node. There are no unit tests in this build: they need gtest and
# pipes. The page itself is tested by .ci/web.sh. The engine is built in
# `make web`'s tree and place (build-web/cmake, build-web/quillfeint.js), as
# `make web` would configure it, which then finds it built.
PACKAGES=(emscripten nodejs)
TOOLCHAIN=emscripten
EXE=.js
RUNNER=(node)
TESTING=OFF
STEPS=(bench perft uci_exchange)
TREE=build-web/cmake
CMAKE_ARGS=(-DQF_WEB_OUTPUT_DIR="$ROOT/build-web")
ENGINE_AT=$ROOT/build-web/quillfeint.js
