# The reference: a native engine-only build of this machine, whose bench node
# total every other target must match.
TESTING=OFF
CMAKE_ARGS=(-DQF_TOOLS=OFF)
BUILD_ARGS=(--target quillfeint)
STEPS=(bench)
