# The reference: a native engine-only build of this machine, whose bench node
# total every other target must match. Where `make test` has made the
# release build (build/, as in CI), its engine is the reference.
TESTING=OFF
CMAKE_ARGS=(-DQF_TOOLS=OFF)
BUILD_ARGS=(--target quillfeint)
STEPS=(bench)
[ -f "$ROOT/build/CMakeCache.txt" ] && TREE=build
