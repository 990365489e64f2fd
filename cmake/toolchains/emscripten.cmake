# WebAssembly with Debian's emscripten (package emscripten). Builds the
# engine alone: quillfeint.js and quillfeint.wasm, one program that runs under
# node (`node quillfeint.js bench`) and in a browser's Web Worker. Its link
# options and JavaScript side are in web/engine/engine.cmake.
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake
# `make web` does this and adds the page.
set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten CACHE PATH "emscripten's own directory")
# Not "x86", the platform file's default: the main CMakeLists.txt would add
# the x86 SSE2 and popcnt flags.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimiser finds the parser it needs (acorn) only among
# Debian's node modules.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Threads are emscripten's pthreads (the browser's workers): every object is
# built for shared memory and atomics.
set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread")

set(BUILD_TESTING OFF CACHE BOOL "The tests need gtest and pipes: not in this build")
