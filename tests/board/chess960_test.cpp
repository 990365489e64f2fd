// Chess960 on the board: the three forms of the FEN castling field, the FEN
// written back, castling in make and unmake, the rights and their keys.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd, Be;  // large: kept out of the test stacks

std::string fen_of(const Board *b) {
  char out[82];
  write_fen(b, out);
  return out;
}

constexpr int NONE = NO_SQUARE;

TEST(Chess960Fen, CastlingFieldInAnyForm) {
  struct Case {
    const char *fen;
    int crights;
    int rook[4];  // castle_rook by right: white king side, queen side, black ...
  } cases[] = {
      // KQkq names the outermost rooks, HAha-style letters their files.
      {"rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w KQkq - 0 1", 15, {C1, A1, C8, A8}},
      {"rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w CAca - 0 1", 15, {C1, A1, C8, A8}},
      {"rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w acAC - 0 1", 15, {C1, A1, C8, A8}},
      {"rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w Ca - 0 1", 9, {C1, NONE, NONE, A8}},
      // Two rooks on one side: Q is the outer one, a file letter the inner.
      {"4k3/8/8/8/8/8/8/RR2K3 w Q - 0 1", 2, {NONE, A1, NONE, NONE}},
      {"4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", 2, {NONE, B1, NONE, NONE}},
      {"4k3/8/8/8/8/8/8/4K1RR w K - 0 1", 1, {H1, NONE, NONE, NONE}},
      {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", 1, {G1, NONE, NONE, NONE}},
      // Dropped: a second letter for a side already given, a file without a
      // rook of that colour, the king's own file, a king off its back rank.
      {"4k3/8/8/8/8/8/8/RR2K3 w QB - 0 1", 2, {NONE, A1, NONE, NONE}},
      {"4k3/8/8/8/8/8/8/R3K3 w HCa - 0 1", 0, {NONE, NONE, NONE, NONE}},
      {"4k3/8/8/8/8/8/8/R3K2r w H - 0 1", 0, {NONE, NONE, NONE, NONE}},
      {"4k3/8/8/8/8/8/8/R3K3 w E - 0 1", 0, {NONE, NONE, NONE, NONE}},
      {"r6r/4k3/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, {H1, A1, NONE, NONE}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load_fen(&Bd, c.fen, true));
    EXPECT_TRUE(Bd.chess960);
    EXPECT_EQ(Bd.st->crights, c.crights);
    for (int r = 0; r < 4; r++) EXPECT_EQ(Bd.castle_rook[r], c.rook[r]) << "right " << r;
    EXPECT_TRUE(board_consistent(&Bd));
  }
}

// A standard board keeps exactly the rights standard chess can have,
// whichever form names them.
TEST(Chess960Fen, StandardBoardKeepsTheStandardRightsOnly) {
  struct Case {
    const char *fen;
    int crights;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", 15},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15},
      {"4k3/8/8/8/8/8/8/R3K1RR w K - 0 1", 1},    // h1 is the outermost
      {"4k3/8/8/8/8/8/8/R3K1RR w G - 0 1", 0},    // g1 is no corner
      {"4k3/8/8/8/8/8/8/RK5R w KQ - 0 1", 0},     // the king is off the e-file
      {"rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w CAca - 0 1", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    EXPECT_FALSE(Bd.chess960);
    EXPECT_EQ(Bd.st->crights, c.crights);
    EXPECT_TRUE(board_consistent(&Bd));
  }
}

// The engine writes KQkq wherever the letter names the right's rook, and the
// file otherwise; what it writes reads back as the same position.
TEST(Chess960Fen, WrittenBackAndReadAgain) {
  struct Case {
    const char *fen, *written;
  } cases[] = {
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1",
       "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq -"},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1",
       "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq -"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
      {"1r1k2r1/8/8/8/8/8/8/1R1K2R1 b Gb - 0 1", "1r1k2r1/8/8/8/8/8/8/1R1K2R1 b Kq -"},
      {"4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", "4k3/8/8/8/8/8/8/RR2K3 w B -"},
      {"rr2k3/8/8/8/8/8/8/RR2K1RR w GBb - 0 1", "rr2k3/8/8/8/8/8/8/RR2K1RR w GBb -"},
      {"r1k1r3/pp1n1ppp/8/2pPp3/8/8/PPP2PPP/R1K1R3 w EAea e6 0 5",
       "r1k1r3/pp1n1ppp/8/2pPp3/8/8/PPP2PPP/R1K1R3 w KQkq e6"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load_fen(&Bd, c.fen, true));
    const std::string written = fen_of(&Bd);
    EXPECT_EQ(written, c.written);
    ASSERT_TRUE(load_fen(&Be, written.c_str(), true));
    EXPECT_TRUE(board_restored(&Be, take_snapshot(&Bd)));
    EXPECT_EQ(get_key(&Be), get_key(&Bd));
    for (int r = 0; r < 4; r++) EXPECT_EQ(Be.castle_rook[r], Bd.castle_rook[r]) << "right " << r;
  }
}

TEST(Chess960Play, CastlingMovesKingAndRookAndUndoRestores) {
  struct Case {
    const char *fen, *move;
    int king_to, rook_to, crights;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1h1", G1, F1, 0},
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1a1", C1, D1, 0},
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1", G1, F1, 0},   // the king stays
      {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", G1, F1, 0},    // the rook stays
      {"4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", "f1g1", G1, F1, 0},  // they swap
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", C1, D1, 0},
      {"1r1k2r1/8/8/8/8/8/8/1R1K2R1 b GBgb - 0 1", "d8b8", C8, D8, 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", G1, F1, 12},  // standard geometry
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    ASSERT_TRUE(load_fen(&Bd, c.fen, true));
    const int us = Bd.turn;
    const move m = coord_move(&Bd, c.move);
    const BoardSnapshot before = take_snapshot(&Bd);
    play(&Bd, m);
    ASSERT_TRUE(board_consistent(&Bd));
    EXPECT_EQ(Bd.king_pos[us], c.king_to);
    EXPECT_EQ(Bd.piece_bb[us][KING], Bit[c.king_to]);
    EXPECT_EQ(Bd.piece_on[c.rook_to], ROOK);
    EXPECT_TRUE(Bd.piece_bb[us][ROOK] & Bit[c.rook_to]);
    EXPECT_EQ(count_bit(Bd.piece_bb[us][ROOK]), count_bit(before.piece_bb[us][ROOK]));
    EXPECT_EQ(Bd.st->crights, c.crights);
    EXPECT_EQ(Bd.st->capture, NO_PIECE);
    EXPECT_EQ(Bd.st->rule50, 1);
    undo(&Bd);
    EXPECT_TRUE(board_restored(&Bd, before));
    EXPECT_TRUE(board_consistent(&Bd));
  }
}

TEST(Chess960Play, RightsGoWithTheirKingAndRook) {
  const char *fen = "1r1k2r1/8/8/8/8/8/1R4R1/1R1K2R1 w GBgb - 0 1";
  struct Case {
    const char *move;
    int crights;
  } cases[] = {
      {"b1c1", 13},  // the queen-side rook leaves b1
      {"g2g3", 15},  // a rook away from home carries no right
      {"g2g8", 11},  // takes black's king-side rook
      {"d1e1", 12},  // a king move drops both
      {"b2b8", 7},   // takes black's queen-side rook
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_TRUE(load_fen(&Bd, fen, true));
    const BoardSnapshot before = take_snapshot(&Bd);
    play(&Bd, coord_move(&Bd, c.move));
    ASSERT_TRUE(board_consistent(&Bd));
    EXPECT_EQ(Bd.st->crights, c.crights);
    EXPECT_EQ(get_key(&Bd) ^ Bd.st->key, Bd.castle_key[c.crights]);
    undo(&Bd);
    EXPECT_TRUE(board_restored(&Bd, before));
  }
}

TEST(Chess960Keys, TheRightsRookIsPartOfTheKey) {
  // Same placement, same right bit, another rook: another position.
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/8/8/8/RR2K3 w Q - 0 1", true));
  ASSERT_TRUE(load_fen(&Be, "4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", true));
  EXPECT_EQ(Bd.st->crights, Be.st->crights);
  EXPECT_NE(get_key(&Bd), get_key(&Be));
  // Without the right the two are one position again.
  play(&Bd, make_move(E1, E2));
  play(&Be, make_move(E1, E2));
  EXPECT_EQ(get_key(&Bd), get_key(&Be));
  // A position standard chess can have gets its standard key either way.
  for (const char *fen : {StartFen, "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "4k3/8/8/8/8/8/8/RK5R w HA - 0 1"}) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load_fen(&Bd, fen, true));
    ASSERT_TRUE(load_fen(&Be, fen));
    for (int set = 0; set < 16; set++) EXPECT_EQ(Bd.castle_key[set], zobrist_castle[set]) << set;
    EXPECT_EQ(get_key(&Bd), get_key(&Be) ^ zobrist_castle[Be.st->crights] ^ zobrist_castle[Bd.st->crights]);
  }
}

}  // namespace
