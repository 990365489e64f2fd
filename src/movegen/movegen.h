// Strictly legal move generators. Each takes a pointer to the first free slot
// of a caller-owned list of 256 moves and returns the pointer past its last
// move, so generators chain. The emission order is fixed: move ordering and
// node counts depend on it.
#pragma once

#include "bitboard/magic.h"
#include "board/board.h"

constexpr int MAX_MOVES = 256;

// All legal moves (the evasions when in check).
move *gen_moves(const Board *b, move *list);
// The number of moves gen_moves lists, without writing them (perft's last level).
int count_moves(const Board *b);
// Knight, rook, bishop, queen and optionally king moves to target squares.
move *gen_piece_moves(const Board *b, bitboard targets, move *list, bool with_king);
// Pushes, double pushes, captures, en passant and promotions to target squares.
move *gen_pawn_moves(const Board *b, bitboard targets, move *list, bool under_promotions);
// Castling moves; the side to move must not be in check.
move *gen_castling(const Board *b, move *list);
// Whether castling right r of the side to move can be used now, on a Chess960
// board (the side not in check): the right, the ways empty but for the
// castling king and rook, and no square of the king's way attacked, its
// destination looked at once the rook has moved.
bool castle_any_ok(const Board *b, int r);
// All legal moves of a side in check.
move *gen_evasion(const Board *b, move *list);

// 0 no check, 1 direct check, 2 discovered check, for a legal move not yet played.
int is_check(const Board *b, move m);
// Quiet checking moves of knights, bishops, rooks and queens.
move *gen_quiet_checks(const Board *b, move *list);

// Whether a move from elsewhere (the hash table) is legal here: exactly when
// gen_moves would list it.
bool move_ok(const Board *b, move m);

// Whether a rook, bishop or queen of colour slider sees ksq once an
// en-passant capture fsq -> tsq has taken the pawn on cap: the two pawns leave
// their squares and the capturer lands on tsq. With the enemy's colour it
// tells whether the capture exposes our own king; with ours, whether it
// uncovers a check.
inline bool ep_opens_line(const Board *b, int ksq, int fsq, int tsq, int cap, int slider) {
  bitboard occ = (b->st->occ & ~(Bit[fsq] | Bit[cap])) | Bit[tsq];
  bitboard queens = b->piece_bb[slider][QUEEN];
  return (rook_attack(ksq, occ) & RPseudoAttacks[ksq] & (b->piece_bb[slider][ROOK] | queens)) ||
         (bishop_attack(ksq, occ) & BPseudoAttacks[ksq] & (b->piece_bb[slider][BISHOP] | queens));
}
