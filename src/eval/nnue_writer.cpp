/*
 * Flattens a network spec into bytes, low byte first whatever the host's byte order, by appending
 * each field in turn to one vector.
 */
#include "eval/nnue_writer.h"

#include "eval/nnue_file.h"

namespace {

void put_u32(std::vector<uint8_t> *out, uint32_t v) {
  // 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(v >> (8 * i)));
}
void put_i16(std::vector<uint8_t> *out, int16_t v) {
  out->push_back(uint8_t(uint16_t(v)));
  out->push_back(uint8_t(uint16_t(v) >> 8));
}

}  // namespace

std::vector<uint8_t> nnue_encode(const NnueFileSpec &n) {
  std::vector<uint8_t> out = {'Q', 'F', 'N', 'N'};
  for (uint32_t v : {n.version, n.input_set, uint32_t(n.hidden), uint32_t(n.buckets), uint32_t(n.activation),
                     uint32_t(n.qa), uint32_t(n.qb), uint32_t(n.scale)})
    put_u32(&out, v);
  // The header is 36 bytes in version 1 and 72 from version 2 on.
  if (n.version >= 2) {
    put_u32(&out, n.king_buckets);
    out.insert(out.end(), n.king_map, n.king_map + 32);
  }
  for (int16_t w : n.ft_weight) put_i16(&out, w);
  for (int16_t b : n.ft_bias) put_i16(&out, b);
  for (int16_t w : n.out_weight) put_i16(&out, w);
  for (int32_t b : n.out_bias) put_u32(&out, uint32_t(b));
  // Hashed before its own four bytes are appended, so it covers everything ahead of it, magic
  // included.
  put_u32(&out, fnv1a(out.data(), out.size()));
  return out;
}
