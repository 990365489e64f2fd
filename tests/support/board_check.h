// Consistency checks for boards in tests.
//
//   EXPECT_TRUE(board_consistent(&b));   // after load_fen, play or undo
//
//   BoardSnapshot before = take_snapshot(&b);
//   play(&b, m); ... undo(&b);
//   EXPECT_TRUE(board_restored(&b, before));
#pragma once

#include <gtest/gtest.h>

#include "board/board.h"

// Recomputes from the placement alone, without the board's own attack code,
// everything the current record and the board fields derive from it:
// all_bb, occ, piece_on, king_pos, key, kpkey, psq (through psq_ok and
// directly), piece_psq, attacks, attacked, checkers, pinned and dcheckers;
// also checks that the piece sets are disjoint, that every castling right
// has its king and rook at home (castle_rook) and that epsq is on the rank a double push
// skips. The failure message names the first field that differs.
::testing::AssertionResult board_consistent(const Board *b);

// What play() followed by undo() must leave exactly as it was: the board
// fields, the index of the current record and the contents of that record.
struct BoardSnapshot {
  bitboard piece_bb[2][6];
  bitboard all_bb[2];
  int turn;
  int piece_on[64];
  int king_pos[2];
  long ply;
  GameInfo record;
};

BoardSnapshot take_snapshot(const Board *b);

// Success when b matches the snapshot; otherwise names the first difference.
::testing::AssertionResult board_restored(const Board *b, const BoardSnapshot &s);

// Builds the fixed tables every board needs (bitboards and magics,
// piece-square table, zobrist keys); repeated calls do nothing.
void init_board_tables();

// The move written in coordinates ("e2e4", "e7e8q") on board b, with the
// en-passant bit set for a pawn's diagonal step onto an empty square. For
// tests only: the text must be well formed.
move coord_move(const Board *b, const char *text);
