# A target's description (targets/<name>.sh) and its build. Sourced by
# .ci/cross.sh.

# Reads targets/<name>.sh over the defaults: what it installs (PACKAGES), the
# toolchain file in cmake/toolchains (TOOLCHAIN, none for the native build),
# more CMake options (CMAKE_ARGS) and build options (BUILD_ARGS), whether the
# unit tests are built (TESTING), the program suffix (EXE), the emulator
# (RUNNER), the unit tests left out (EXCLUDE, a gtest filter), the line
# ending its UCI runs write (EOL), the steps it runs (STEPS, functions of
# checks.sh and uci.sh), and optional hooks after_build, before_steps and
# after_steps. A target may build in a tree another step makes too (TREE,
# under the root, and ENGINE_AT, its engine when not in the tree itself), so
# that nothing is built twice. Sets DIR, the build directory, and ENGINE, the
# engine in it.
target_setup() {  # name
  PACKAGES=() TOOLCHAIN="" CMAKE_ARGS=() BUILD_ARGS=() TESTING=ON EXE="" RUNNER=() EXCLUDE=""
  EOL='\n' STEPS=() TREE="" ENGINE_AT=""
  unset -f after_build before_steps after_steps
  . "$ROOT/.ci/cross/targets/$1.sh"
  DIR=$ROOT/${TREE:-$PREFIX$1}
  ENGINE=${ENGINE_AT:-$DIR/quillfeint$EXE}
}

build_target() {  # name
  local log=$DIR/build.log toolchain=()
  [ -n "$TOOLCHAIN" ] && toolchain=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/$TOOLCHAIN.cmake")
  mkdir -p "$DIR"
  # A shared tree that is configured already keeps its configuration: only
  # what is out of date is built.
  local configure=(cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}"
                   -DBUILD_TESTING=$TESTING "${CMAKE_ARGS[@]}")
  [ -n "$TREE" ] && [ -f "$DIR/CMakeCache.txt" ] && configure=(true)
  if ! { "${configure[@]}" && cmake --build "$DIR" -j "$JOBS" "${BUILD_ARGS[@]}"; } > "$log" 2>&1; then
    fail "$1: build"
    show "$log" 40
    return 1
  fi
  pass "$1: build"
  if declare -F after_build > /dev/null; then after_build "$1"; fi
  return 0
}

# The 32-bit x86 builds must blend the evaluation in SSE2 single precision,
# as every other build does; an x87 blend would change node counts.
check_sse2() {  # name
  if grep -q -- "-msse2 -mfpmath=sse" "$DIR/build.ninja"; then
    pass "$1: SSE2 floating point"
  else
    fail "$1: SSE2 floating point (-msse2 -mfpmath=sse missing from the build)"
  fi
}
