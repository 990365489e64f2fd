/*
 * Packs the piece counts of a board or of a tablebase name into the same 64-bit key, so that the
 * two compare directly.
 */
#include "tablebase/material.h"

#include <cstring>

#include "tablebase/encoding.h"

uint64_t tb_material(const Board *b, bool mirror) {
  uint64_t m = 0;
  for (int c = 0; c < 2; c++)
    for (int k = PAWN; k <= KING; k++)
      m += uint64_t(count_bit(b->piece_bb[c][k])) * material_bit(c ^ mirror, k);
  return m;
}

uint64_t tb_name_material(const char *name, bool mirror) {
  static const char Letters[] = "PNBRQK";
  uint64_t m = 0;
  int colour = 0, count = 0;
  for (const char *c = name; *c; c++) {
    if (*c == 'v' && colour == 0) {
      colour = 1;
      continue;
    }
    const char *l = std::strchr(Letters, *c);
    if (!l || *c == 0) return 0;
    // Checked before adding: no count can pass 7, so none carries into the next 4-bit field.
    if (++count > TB_MAX_PIECES) return 0;
    // In "KRPvKN" the N has index 1 and colour 1, adding 1 << 28, or 1 << 4 when mirrored.
    m += material_bit(colour ^ mirror, int(l - Letters));
  }
  if (colour != 1 || material_count(m, 0, KING) != 1 || material_count(m, 1, KING) != 1) return 0;
  return m;
}

int tb_material_pieces(uint64_t material) {
  int n = 0;
  for (int c = 0; c < 2; c++)
    for (int k = PAWN; k <= KING; k++) n += material_count(material, c, k);
  return n;
}

