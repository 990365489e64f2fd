// The piece and pawn generators that the list outside check (movegen.cpp)
// and the evasions (evasion.cpp) share; internal to the movegen layer.
// Legality comes from the record's pin and attack sets, so no move is tried
// on the board.
//
// Each generator is written once, over a sink that either writes the moves
// (ListSink) or only counts them (CountSink, for the last level of perft), so
// the count is the length of the list by construction.
#pragma once

#include <type_traits>

#include "movegen/movegen.h"

namespace generators {

struct ListSink {
  move *list;
  // fsq -> every square of to, ascending; the constant part of the code is
  // built once per piece.
  void add(int fsq, bitboard to) {
    const unsigned base = move_code(make_move(fsq, 0));
    while (to) *list++ = code_move(uint16_t(base | unsigned(next_bit(&to)) << 6));
  }
  void add(move m) { *list++ = m; }
};

struct CountSink {
  int n = 0;
  void add(int, bitboard to) { n += count_bit(to); }
  void add(move) { n++; }
};

template <class Sink>
constexpr bool Counting = std::is_same_v<Sink, CountSink>;

// Squares one rank forward for colour Us.
template <int Us>
inline bitboard forward(bitboard x, int n) {
  return Us == WHITE ? x << n : x >> n;
}

template <class Sink>
void piece_moves(const Board *b, bitboard targets, Sink &out, bool with_king) {
  const int us = b->turn;
  const int ksq = b->king_pos[us];
  const GameInfo *st = b->st;
  const bitboard occ = st->occ, pinned = st->pinned;
  const bitboard queens = b->piece_bb[us][QUEEN];

  // A knight never moves along a line through its own square, so a pinned
  // knight has no move at all.
  for (bitboard p = b->piece_bb[us][KNIGHT] & ~pinned; p;) {
    const int fsq = next_bit(&p);
    out.add(fsq, NAttacks[fsq] & targets);
  }
  for (bitboard p = b->piece_bb[us][ROOK] | queens; p;) {
    const int fsq = next_bit(&p);
    bitboard to = rook_attack(fsq, occ) & targets;
    if (pinned & Bit[fsq]) to &= Direction[ksq][fsq];
    out.add(fsq, to);
  }
  for (bitboard p = b->piece_bb[us][BISHOP] | queens; p;) {
    const int fsq = next_bit(&p);
    bitboard to = bishop_attack(fsq, occ) & targets;
    if (pinned & Bit[fsq]) to &= Direction[ksq][fsq];
    out.add(fsq, to);
  }
  if (with_king) out.add(ksq, KAttacks[ksq] & targets & ~st->attacked);
}

template <int Us, class Sink>
void pawn_moves(const Board *b, bitboard targets, Sink &out, bool under_promotions) {
  constexpr int Them = Us ^ 1;
  constexpr int Fwd = Us == WHITE ? 8 : -8;
  const GameInfo *st = b->st;
  const bitboard pawns = b->piece_bb[Us][PAWN];
  const bitboard occ = st->occ;
  const int epsq = st->epsq;
  bitboard enemy = b->all_bb[Them];
  if (epsq != NO_SQUARE) enemy |= Bit[epsq];

  const bitboard single = forward<Us>(pawns, 8) & ~occ;
  // A push from the start rank lands on the third rank; a second step from there.
  const bitboard dbl = forward<Us>(single & Rank[Us == WHITE ? 2 : 5], 8) & ~occ;
  const bitboard west = (Us == WHITE ? (pawns & ~File[0]) << 7 : (pawns & ~File[0]) >> 9) & enemy;
  const bitboard east = (Us == WHITE ? (pawns & ~File[7]) << 9 : (pawns & ~File[7]) >> 7) & enemy;
  bitboard dest = (single | dbl | west | east) & targets;
  if (!dest) return;

  const int ksq = b->king_pos[Us];
  const bitboard pinned = st->pinned;
  const bitboard promo_rank = PPromotionRank[Us];

  // The common case: no pinned pawn, no promotion, no en passant, so every
  // (from, to) pair is one plain move. A push and a capture never share a
  // destination; a square attacked by two pawns gives two captures.
  if (!(pinned & pawns) && !(dest & promo_rank) && !(epsq != NO_SQUARE && (dest & Bit[epsq]))) {
    if constexpr (Counting<Sink>) {
      out.n += count_bit(dest & (single | dbl)) + count_bit(dest & west) + count_bit(dest & east);
    } else {
      // Each kind of move writes its code into the slot of its destination,
      // and one pass over the destinations reads them out in square order.
      // A square taken from both sides keeps the capture from the east in
      // its slot and gets the one from the west after it.
      uint16_t code[64];
      constexpr unsigned Plain = NO_PIECE << 12;
      for (bitboard x = dest & single; x;) {
        const int t = next_bit(&x);
        code[t] = uint16_t(Plain | t << 6 | (t - Fwd));
      }
      for (bitboard x = dest & dbl; x;) {
        const int t = next_bit(&x);
        code[t] = uint16_t(Plain | t << 6 | (t - 2 * Fwd));
      }
      for (bitboard x = dest & west & ~east; x;) {
        const int t = next_bit(&x);
        code[t] = uint16_t(Plain | t << 6 | (t - Fwd + 1));
      }
      for (bitboard x = dest & east; x;) {
        const int t = next_bit(&x);
        code[t] = uint16_t(Plain | t << 6 | (t - Fwd - 1));
      }
      const bitboard both = west & east;
      while (dest) {
        const int t = next_bit(&dest);
        if ((both >> t) & 1) out.add(make_move(t - Fwd + 1, t));
        out.add(code_move(code[t]));
      }
    }
    return;
  }

  while (dest) {
    const int tsq = next_bit(&dest);
    const bitboard t = Bit[tsq];
    int from[2], n = 0;
    bool ep = false;
    if (single & t) {
      from[n++] = tsq - Fwd;
    } else if (dbl & t) {
      from[n++] = tsq - 2 * Fwd;
    } else {
      // Two of our pawns may attack one square: the one from the east first.
      if (west & t) from[n++] = tsq - Fwd + 1;
      if (east & t) from[n++] = tsq - Fwd - 1;
      // Only a capture can be en passant: a push onto the skipped square
      // would need a pawn where the enemy pawn stands.
      ep = tsq == epsq;
    }
    for (int i = 0; i < n; i++) {
      const int fsq = from[i];
      if ((pinned & Bit[fsq]) && !(Direction[ksq][fsq] & t)) continue;
      if (ep && ep_opens_line(b, ksq, fsq, tsq, tsq - Fwd, Them)) continue;
      if (t & promo_rank) {
        out.add(make_move(fsq, tsq, QUEEN));
        if (under_promotions) {
          out.add(make_move(fsq, tsq, KNIGHT));
          out.add(make_move(fsq, tsq, ROOK));
          out.add(make_move(fsq, tsq, BISHOP));
        }
      } else {
        out.add(make_move(fsq, tsq, NO_PIECE, ep));
      }
    }
  }
}

template <class Sink>
inline void pawn_moves(const Board *b, bitboard targets, Sink &out, bool under_promotions) {
  if (b->turn == WHITE)
    pawn_moves<WHITE>(b, targets, out, under_promotions);
  else
    pawn_moves<BLACK>(b, targets, out, under_promotions);
}

}  // namespace generators
