// A material: how many pieces of each kind each colour has, the key by which
// the tablebases are found. Layout: 4 bits a count, kind k of colour c at
// bits 4 * (6c + k) (PAWN..KING of core/types.h); white's six counts below
// black's.
#pragma once

#include <cstdint>

#include "board/board.h"

constexpr int material_shift(int colour, int kind) { return 4 * (6 * colour + kind); }
// One piece of that colour and kind.
constexpr uint64_t material_bit(int colour, int kind) { return uint64_t(1) << material_shift(colour, kind); }
constexpr int material_count(uint64_t material, int colour, int kind) {
  return int(material >> material_shift(colour, kind)) & 15;
}
// The colours swapped.
constexpr uint64_t material_mirrored(uint64_t material) {
  constexpr int half = material_shift(1, 0);
  constexpr uint64_t low = (uint64_t(1) << half) - 1;
  return (material & low) << half | (material >> half & low);
}

// The material of a board; with mirror, the colours swapped.
uint64_t tb_material(const Board *b, bool mirror = false);
// The material of a tablebase name such as "KRPvKN", or 0 when it is none
// (kings missing, more than 7 pieces, letters other than KQRBNP).
uint64_t tb_name_material(const char *name, bool mirror = false);
// The number of pieces of a material.
int tb_material_pieces(uint64_t material);
