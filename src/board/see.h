// Static exchange evaluation: what a capture (or any move) wins on its
// target square when both sides keep recapturing with their cheapest piece
// and either may stop when going on would lose.
#pragma once

#include "board/board.h"

// Exchange values by kind PAWN..NO_PIECE. The king is priced so that giving
// it up always ends the exchange as a loss.
inline constexpr int see_val[7] = {85, 340, 340, 550, 1100, 17000, 0};

// Room for any gain list: one entry per capture plus a closing one, and
// every capture takes a piece off the board.
constexpr int SEE_MAX_GAINS = 66;

// The exchange on tsq started by the piece on fsq, before either side's
// option to stop is applied: gain[i] is the balance for the side that made
// capture i if the sequence ended there. Returns the number of entries.
int see_gains(const Board *b, int fsq, int tsq, int *gain);

// Value, in see_val units and from the mover's point of view, of moving the
// piece on fsq to tsq (empty, an enemy piece, or the en-passant square).
// The board is not changed.
int full_see(const Board *b, int fsq, int tsq);

// The same value for a move; a capture of something worth more than the
// mover (or a promotion worth more than it) is settled from material alone.
// A Chess960 board's castling, the king onto its own rook, wins nothing: the
// king's destination is safe, as for a standard castling.
inline int see_move(const Board *b, move m) {
  int gain = m.promotion != NO_PIECE ? Material[0][m.promotion] - Material[0][PAWN]
                                     : Material[0][b->piece_on[m.tsq]];
  int loss = Material[0][b->piece_on[m.fsq]];
  if (gain > loss) return (b->all_bb[b->turn] & Bit[m.tsq]) ? 0 : gain - loss;
  return full_see(b, m.fsq, m.tsq);
}
