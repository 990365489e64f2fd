# Writes OUTPUT, a C++ source holding the bytes of the network file INPUT as
# the built-in network: run by the build (cmake -P), so every build, cross
# and WebAssembly ones too, embeds the same bytes without another tool.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed_net.cmake from nets/default.qfnn: do not edit.\n"
  "#include \"eval/nnue_file.h\"\n"
  "alignas(64) const uint8_t NnueDefaultBytes[] = {${body}};\n"
  "const size_t NnueDefaultSize = ${bytes};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
