// The value one tablebase file stores for a position: the position read as
// the file stores it, its index, the decoded value.
#include "tablebase/tb_file.h"

#include "core/io.h"

namespace {

// Complains once about damaged data found while probing; the probe failed.
TbProbe damaged(TbFile *t) {
  if (t->state.exchange(-1) != -1)
    my_send("info string tb_probe(): damaged table, left out \"%s\"\n", t->path.c_str());
  return TbProbe::Failed;
}

// The squares of the position's pieces in the order of codes[from..to), the
// colours swapped when flip, the ranks mirrored by square_xor.
void place(const Board *b, const uint8_t *codes, int from, int to, bool flip, int square_xor,
           int *sq) {
  for (int i = from; i < to;) {
    bitboard bb = b->piece_bb[code_colour(codes[i]) ^ flip][code_kind(codes[i])];
    if (!bb) return;  // cannot happen for the tablebase's material
    while (bb && i < to) sq[i++] = next_bit(&bb) ^ square_xor;
  }
}

// The index of the position in pawn file *file, side *side: reads the
// position as the tablebase stores it, colours swapped (flip) when the tablebase's
// white is the position's black, or for a symmetric material when black is
// to move.
uint64_t position_index(const TbFile *t, const Board *b, bool stored_sides_two, int *file,
                        int *side) {
  bool flip = t->symmetric ? b->turn == BLACK : tb_material(b) != t->key;
  int stm = t->symmetric ? 0 : (b->turn == BLACK) != flip;
  *side = stored_sides_two ? stm : 0;
  int sq[TB_MAX_PIECES] = {};
  if (!t->has_pawns) {
    const TbEncoding &e = t->enc[0][*side];
    place(b, e.piece, 0, t->pieces, flip, 0, sq);
    *file = 0;
    *side = stm;
    return encode_pieces(e, t->pieces, t->lead, sq);
  }
  const int square_xor = flip ? 56 : 0;
  place(b, t->enc[0][0].piece, 0, t->lead_pawns, flip, square_xor, sq);
  int f = pawn_file(sq, t->lead_pawns);
  const TbEncoding &e = t->enc[f][stored_sides_two ? stm : 0];
  place(b, e.piece, t->lead_pawns, t->pieces, flip, square_xor, sq);
  *file = f;
  *side = stm;
  return encode_pawns(e, t->pieces, t->lead_pawns, t->other_pawns, sq);
}

}  // namespace

TbProbe tb_file_wdl(TbFile *t, const Board *b, int *wdl) {
  if (!tb_file_ready(t)) return TbProbe::Failed;
  int file, side;
  uint64_t idx = position_index(t, b, t->split, &file, &side);
  if (side == 1 && !t->split) return TbProbe::Failed;
  int v = decode_value(t->pairs[file][side], idx, false);
  if (v < 0 || v > 4) return damaged(t);
  *wdl = v - 2;
  return TbProbe::Ok;
}

TbProbe tb_file_dtz(TbFile *t, const Board *b, int wdl, int *dtz) {
  if (!tb_file_ready(t)) return TbProbe::Failed;
  int file, side;
  uint64_t idx = position_index(t, b, false, &file, &side);
  uint8_t flags = t->dtz_flags[file];
  if ((flags & 1) != side && !t->symmetric) return TbProbe::Missing;
  int v = decode_value(t->pairs[file][0], idx, true);
  if (v < 0) return damaged(t);
  // Results in list order: win, loss, cursed win, blessed loss.
  static constexpr int ListOf[5] = {1, 3, 0, 2, 0};
  if (flags & 2) {
    uint32_t at = t->dtz_map_start[file][ListOf[wdl + 2]] + uint32_t(v);
    // Checked as a distance from the list's start: no pointer past the file.
    const size_t room = size_t(t->map.data + t->map.size - t->dtz_map);
    if (flags & 16) {
      if (room < 2 * size_t(at) + 2) return damaged(t);
      const uint8_t *q = t->dtz_map + 2 * size_t(at);
      v = q[0] | q[1] << 8;
    } else {
      if (room < size_t(at) + 1) return damaged(t);
      v = t->dtz_map[at];
    }
  }
  // Stored in moves (pairs of plies) unless the flags say plies: wins and
  // losses may be, cursed results never are.
  bool in_plies = (wdl == 2 && (flags & 4)) || (wdl == -2 && (flags & 8));
  *dtz = in_plies ? v : 2 * v;
  return TbProbe::Ok;
}
