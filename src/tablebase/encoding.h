// From a tablebase's position to its index number: the pieces' squares brought
// by the board's symmetries into a canonical form, then numbered group by
// group of like pieces. Pure functions over constant tables: any thread.
#pragma once

#include <cstdint>

constexpr int TB_MAX_PIECES = 7;

// A piece as the files write it: colour in bit 3 (set for black), kind in
// bits 0-2 from 1 (pawn) to 6 (king).
inline int code_kind(int code) { return (code & 7) - 1; }
inline int code_colour(int code) { return (code >> 3) & 1; }

// The order of one tablebase's pieces in its index:
//   piece   the pieces' codes in index order, like pieces next to each other
//   group   at the first place of each group, how many places it takes; the
//           first group is the pieces that fix the symmetry (lead)
//   factor  at the first place of each group, the index step of that group
//   size    the number of indices
struct TbEncoding {
  uint8_t piece[TB_MAX_PIECES];
  uint8_t group[TB_MAX_PIECES];
  uint64_t factor[TB_MAX_PIECES];
  uint64_t size;
};

// Groups and factors of a pawnless tablebase of num pieces, piece[] set: lead is
// 3 when three unique pieces fix the symmetry, 2 when only the kings do;
// order is where the lead group's number goes among the groups'. False for
// an order beyond the groups (a damaged header).
bool setup_piece_encoding(TbEncoding *e, int num, int lead, int order);
// The same for one pawn file (0..3) of a tablebase with pawns: lead pawns of one
// colour fix the file, other pawns are those of the other colour (their
// order 15 when there are none).
bool setup_pawn_encoding(TbEncoding *e, int num, int lead_pawns, int other_pawns, int order,
                         int order2, int file);

// The index of a pawnless position: sq[i] is the square of the piece
// e.piece[i]. Changes sq.
uint64_t encode_pieces(const TbEncoding &e, int num, int lead, int *sq);
// The pawn file (0..3) of a position with pawns, sq[0..lead_pawns)
// being the lead pawns: the pawn that decides it is moved to sq[0].
int pawn_file(int *sq, int lead_pawns);
// The index of a position with pawns, after pawn_file. Changes sq.
uint64_t encode_pawns(const TbEncoding &e, int num, int lead_pawns, int other_pawns, int *sq);
