/*
 * Recomputes a board's derived state from its piece sets and compares it with what the board
 * stores, and separately copies a board's state so that it can be compared later. Both comparisons
 * return at the first mismatch, so a later field is reached only when the earlier ones agree, and
 * later steps rely on that. The attack sets come from lookup tables, so init_board_tables has to
 * run before a board is checked. Nothing here changes the board it is given.
 */
#include "support/board_check.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "bitboard/magic.h"

namespace {

// Sets in hex, counts and squares in decimal.
template <class T>
std::string show(T v) {
  if constexpr (std::is_signed_v<T>) return std::to_string(v);
  // Two characters of prefix, sixteen digits and the terminator take 19 of the 24 bytes.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Squares attacked by a piece of colour c and kind p standing on s.
bitboard piece_attacks(int c, int p, int s, bitboard occ) {
  // Only sliders depend on occ, and only pawns on c. Any p outside PAWN to QUEEN is treated as a
  // king, so callers must not pass NO_PIECE.
  switch (p) {
    case PAWN: return PAttacks[c][s];
    case KNIGHT: return NAttacks[s];
    case BISHOP: return bishop_attack(s, occ);
    case ROOK: return rook_attack(s, occ);
    case QUEEN: return rook_attack(s, occ) | bishop_attack(s, occ);
    default: return KAttacks[s];
  }
}

// Blockers of colour c on the lines from square k to the sliders of colour
// sc: the pieces whose removal lets such a slider newly see k.
bitboard blockers(const Board *b, int k, int sc, int c, bitboard occ) {
  const bitboard *p = b->piece_bb[sc];
  bitboard rq = p[ROOK] | p[QUEEN], bq = p[BISHOP] | p[QUEEN];
  // Sliders that already see k are set aside, so that only one uncovered by a removal counts
  // below.
  bitboard seen_r = rook_attack(k, occ) & rq, seen_b = bishop_attack(k, occ) & bq;
  bitboard result = 0;
  // Each piece is lifted off alone. With k on e1, a slider rook on e8 and one piece on e4, lifting
  // e4 uncovers the rook and e4 is a blocker. With pieces on both e3 and e4, lifting either leaves
  // the other in the way, so neither is.
  for (bitboard x = b->all_bb[c] & ~Bit[k]; x;) {
    int s = next_bit(&x);
    bitboard o = occ & ~Bit[s];
    if ((rook_attack(k, o) & rq & ~seen_r & ~Bit[s]) || (bishop_attack(k, o) & bq & ~seen_b & ~Bit[s]))
      result |= Bit[s];
  }
  return result;
}

// Returns from the enclosing function, which must therefore return an AssertionResult. got and
// want are evaluated again on a mismatch, so they must have no side effects; field is built only
// then, which keeps the string building out of passing checks.
#define CHECK_EQ(field, got, want)                                                     \
  do {                                                                                 \
    if ((got) != (want))                                                               \
      return ::testing::AssertionFailure()                                             \
             << field << ": stored " << show(got) << ", expected " << show(want); \
  } while (0)

}  // namespace

::testing::AssertionResult board_consistent(const Board *b) {
  // The pointer's range is tested before anything is read through it.
  const GameInfo *st = b->st;
  if (st < b->game_stack || st >= b->game_stack + GAME_STACK)
    return ::testing::AssertionFailure() << "st outside game_stack";
  // The side to move indexes arrays further down, so a bad value has to stop the check here.
  if (b->turn != WHITE && b->turn != BLACK) return ::testing::AssertionFailure() << "turn " << b->turn;

  bitboard seen = 0;
  for (int c = WHITE; c <= BLACK; c++) {
    bitboard all = 0;
    for (int p = PAWN; p <= KING; p++) {
      if (b->piece_bb[c][p] & seen)
        return ::testing::AssertionFailure() << "piece_bb[" << c << "][" << p << "] overlaps another set";
      seen |= b->piece_bb[c][p];
      all |= b->piece_bb[c][p];
    }
    CHECK_EQ("all_bb[" + std::to_string(c) + "]", b->all_bb[c], all);
    // Exactly one king is required before its square is taken, since king_pos holds a single
    // square per colour.
    if (count_bit(b->piece_bb[c][KING]) != 1)
      return ::testing::AssertionFailure() << "colour " << c << " has " << count_bit(b->piece_bb[c][KING]) << " kings";
    CHECK_EQ("king_pos[" + std::to_string(c) + "]", b->king_pos[c], first_bit(b->piece_bb[c][KING]));
  }
  CHECK_EQ("occ", st->occ, b->all_bb[WHITE] | b->all_bb[BLACK]);
  // The sets are known to be disjoint by now, so at most one kind matches a square; none leaves
  // NO_PIECE.
  for (int s = 0; s < 64; s++) {
    int want = NO_PIECE;
    for (int p = PAWN; p <= KING; p++)
      if ((b->piece_bb[WHITE][p] | b->piece_bb[BLACK][p]) & Bit[s]) want = p;
    CHECK_EQ("piece_on[" + std::to_string(s) + "]", b->piece_on[s], want);
  }

  CHECK_EQ("key", st->key, calc_key(b));
  CHECK_EQ("kpkey", st->kpkey, calc_kpkey(b));
  if (!psq_ok(b)) return ::testing::AssertionFailure() << "psq_ok() is false";
  for (int c = WHITE; c <= BLACK; c++) {
    // sums holds one total for each of the two tables; pieces adds up the first table only and
    // leaves out pawns and kings.
    int sums[2] = {0, 0}, pieces = 0;
    for (int p = PAWN; p <= KING; p++)
      for (bitboard x = b->piece_bb[c][p]; x;) {
        int i = psq_index(c, next_bit(&x));
        sums[0] += PSQTable[0][p][i];
        sums[1] += PSQTable[1][p][i];
        if (p != PAWN && p != KING) pieces += PSQTable[0][p][i];
      }
    CHECK_EQ("psq[" + std::to_string(c) + "][0]", st->psq[c][0], sums[0]);
    CHECK_EQ("psq[" + std::to_string(c) + "][1]", st->psq[c][1], sums[1]);
    CHECK_EQ("piece_psq[" + std::to_string(c) + "]", st->piece_psq[c], pieces);
  }

  const bitboard occ = st->occ;
  // The slot at NO_PIECE collects the union of all the colour's attacks, beside one slot for each
  // kind of piece.
  bitboard att[2][7] = {};
  for (int c = WHITE; c <= BLACK; c++)
    for (int p = PAWN; p <= KING; p++)
      for (bitboard x = b->piece_bb[c][p]; x;) {
        bitboard a = piece_attacks(c, p, next_bit(&x), occ);
        att[c][p] |= a;
        att[c][NO_PIECE] |= a;
      }
  for (int c = WHITE; c <= BLACK; c++)
    for (int p = PAWN; p <= NO_PIECE; p++)
      CHECK_EQ("attacks[" + std::to_string(c) + "][" + std::to_string(p) + "]", st->attacks[c][p], att[c][p]);

  const int us = b->turn, them = us ^ 1, k = b->king_pos[us];
  // occ includes the king of the side to move, so a slider's attack ends at that king and the
  // squares behind it do not count as attacked by that slider.
  CHECK_EQ("attacked", st->attacked, att[them][NO_PIECE]);
  bitboard checkers = 0;
  for (int p = PAWN; p < KING; p++)
    for (bitboard x = b->piece_bb[them][p]; x;) {
      int s = next_bit(&x);
      if (piece_attacks(them, p, s, occ) & Bit[k]) checkers |= Bit[s];
    }
  CHECK_EQ("checkers", st->checkers, checkers);
  // Pinned pieces shield their own king from enemy sliders. The next check turns the roles round:
  // own pieces that stand between own sliders and the enemy king.
  CHECK_EQ("pinned", st->pinned, blockers(b, k, them, us, occ));
  CHECK_EQ("dcheckers", st->dcheckers, blockers(b, b->king_pos[them], us, us, occ));

  // A right keeps its king on the back rank, on the e-file on a standard
  // board, and its rook where the position set it up: the corner on a
  // standard board, on the right's side of the king on a Chess960 one.
  for (int i = 0; i < 4; i++) {
    // Bits 0 and 1 are White's rights, 2 and 3 Black's, and the odd bit is the queen side. For i =
    // 3 on a standard board the king must stand on 56 + 4 = 60 (e8) and the rook on 56 (a8).
    if (!(st->crights & (1 << i))) continue;
    const int c = i / 2, rank = c == WHITE ? 0 : 56, ksq = b->king_pos[c], rsq = b->castle_rook[i];
    const bool queen_side = i & 1;
    const bool king_home = b->chess960 ? ksq >= rank && ksq < rank + 8 : ksq == rank + 4;
    const bool rook_home = b->chess960 ? rsq >= rank && rsq < rank + 8 && (queen_side ? rsq < ksq : rsq > ksq)
                                       : rsq == rank + (queen_side ? 0 : 7);
    if (!king_home || !rook_home || !(b->piece_bb[c][ROOK] & Bit[rsq]))
      return ::testing::AssertionFailure() << "castling right " << (1 << i) << " without king and rook at home";
  }
  if (st->crights & ~15) return ::testing::AssertionFailure() << "crights " << st->crights;
  // After e7e5 White is to move and the skipped square is e6, 44, with 44 / 8 = 5; after e2e4 it
  // is e3, 20, giving 2.
  if (st->epsq != NO_SQUARE && st->epsq / 8 != (us == WHITE ? 5 : 2))
    return ::testing::AssertionFailure() << "epsq " << st->epsq << " with side " << us << " to move";
  // The count may not exceed the index of the current record: 3 at index 2 fails.
  if (st->rule50 < 0 || st->rule50 > st - b->game_stack)
    return ::testing::AssertionFailure() << "rule50 " << st->rule50 << " at ply " << (st - b->game_stack);
  return ::testing::AssertionSuccess();
}

BoardSnapshot take_snapshot(const Board *b) {
  BoardSnapshot s;
  std::memset(static_cast<void *>(&s), 0, sizeof s);
  std::memcpy(s.piece_bb, b->piece_bb, sizeof s.piece_bb);
  std::memcpy(s.all_bb, b->all_bb, sizeof s.all_bb);
  s.turn = b->turn;
  std::memcpy(s.piece_on, b->piece_on, sizeof s.piece_on);
  std::memcpy(s.king_pos, b->king_pos, sizeof s.king_pos);
  // The record's index is kept, and its contents are copied by value, so moves that later
  // overwrite the stack do not alter the snapshot. Earlier records are not saved.
  s.ply = long(b->st - b->game_stack);
  s.record = *b->st;
  return s;
}

::testing::AssertionResult board_restored(const Board *b, const BoardSnapshot &s) {
  for (int c = 0; c < 2; c++) {
    for (int p = 0; p < 6; p++)
      CHECK_EQ("piece_bb[" + std::to_string(c) + "][" + std::to_string(p) + "]", b->piece_bb[c][p], s.piece_bb[c][p]);
    CHECK_EQ("all_bb[" + std::to_string(c) + "]", b->all_bb[c], s.all_bb[c]);
    CHECK_EQ("king_pos[" + std::to_string(c) + "]", b->king_pos[c], s.king_pos[c]);
  }
  CHECK_EQ("turn", b->turn, s.turn);
  for (int sq = 0; sq < 64; sq++) CHECK_EQ("piece_on[" + std::to_string(sq) + "]", b->piece_on[sq], s.piece_on[sq]);
  // Comparing the index catches unequal numbers of play and undo calls even when the two records
  // look alike.
  CHECK_EQ("ply", b->st - b->game_stack, s.ply);

  const GameInfo &g = *b->st, &w = s.record;
  CHECK_EQ("piece", g.piece, w.piece);
  CHECK_EQ("capture", g.capture, w.capture);
  CHECK_EQ("epsq", g.epsq, w.epsq);
  CHECK_EQ("crights", g.crights, w.crights);
  CHECK_EQ("last_move", move_code(g.last_move), move_code(w.last_move));
  CHECK_EQ("key", g.key, w.key);
  CHECK_EQ("kpkey", g.kpkey, w.kpkey);
  CHECK_EQ("pinned", g.pinned, w.pinned);
  CHECK_EQ("dcheckers", g.dcheckers, w.dcheckers);
  CHECK_EQ("attacked", g.attacked, w.attacked);
  CHECK_EQ("checkers", g.checkers, w.checkers);
  CHECK_EQ("occ", g.occ, w.occ);
  for (int c = 0; c < 2; c++) {
    CHECK_EQ("psq[" + std::to_string(c) + "][0]", g.psq[c][0], w.psq[c][0]);
    CHECK_EQ("psq[" + std::to_string(c) + "][1]", g.psq[c][1], w.psq[c][1]);
    CHECK_EQ("piece_psq[" + std::to_string(c) + "]", g.piece_psq[c], w.piece_psq[c]);
    for (int p = 0; p < 7; p++)
      CHECK_EQ("attacks[" + std::to_string(c) + "][" + std::to_string(p) + "]", g.attacks[c][p], w.attacks[c][p]);
  }
  CHECK_EQ("rule50", g.rule50, w.rule50);
  return ::testing::AssertionSuccess();
}

void init_board_tables() {
  init_bitboard();
  init_zobrist();
}

move coord_move(const Board *b, const char *text) {
  // Squares count from a1 = 0 along the ranks: "e7e8q" gives 4 + 6 * 8 = 52 and 4 + 7 * 8 = 60.
  int fsq = (text[0] - 'a') + (text[1] - '1') * 8;
  int tsq = (text[2] - 'a') + (text[3] - '1') * 8;
  int promotion = NO_PIECE;
  // A space ends the move as the terminator does, so text may point into a longer list of moves. A
  // letter that matches no piece from knight to queen leaves NO_PIECE.
  if (text[4] && text[4] != ' ')
    for (int p = KNIGHT; p <= QUEEN; p++)
      if (PieceLabel[BLACK][p] == text[4]) promotion = p;
  // This reads the board before the move is played. A push changes the square by a multiple of 8
  // (e2e4: 12 - 28 = -16), a diagonal step does not (e5d6: 36 - 43 = -7).
  int ep = b->piece_on[fsq] == PAWN && (fsq - tsq) % 8 != 0 && b->piece_on[tsq] == NO_PIECE;
  return make_move(fsq, tsq, promotion, ep);
}
