/*
 * Checks how a position enters and leaves a Board as text: load_fen reads it, write_fen and
 * print_board write it, and fen_clock_of picks out the halfmove clock that load_fen passes over.
 * The tests share two boards, and those that use one load it first, so they do not depend on their
 * order. A load is judged by the fields of the current record Bd.st, by board_consistent, and by
 * snapshots compared with board_restored. Refused texts are tried on a board with a game in
 * progress, which has to survive them. The last test edits single squares with set_square and
 * clear_square.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd, Be;  // large: kept out of the test stacks

// Squares are or-ed in, so a repeated square does no harm and an empty list gives the empty set.
bitboard set_of(std::initializer_list<int> squares) {
  bitboard b = 0;
  for (int s : squares) b |= Bit[s];
  return b;
}

std::string fen_of(const Board *b) {
  // Room for the longest text of four fields: 64 squares and 7 slashes make 71, then " w" 2, "
  // KQkq" 5 and " e3" 3 give 81, and the terminating zero makes 82.
  char out[82];
  write_fen(b, out);
  return out;
}

TEST(LoadFen, StartPosition) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  const GameInfo *st = Bd.st;
  EXPECT_EQ(Bd.turn, WHITE);
  EXPECT_EQ(st->crights, 15);
  EXPECT_EQ(st->epsq, NO_SQUARE);
  EXPECT_EQ(st->rule50, 0);
  EXPECT_EQ(Bd.king_pos[WHITE], E1);
  EXPECT_EQ(Bd.king_pos[BLACK], E8);
  EXPECT_EQ(st->checkers, 0u);
  // The squares the side not to move attacks, its own defended pieces included. Rank counts from
  // 0, so these are ranks six to eight: 24 squares less a8 and h8, which no black piece defends,
  // leaves 22.
  EXPECT_EQ(st->attacked, (Rank[5] | Rank[6] | Rank[7]) & ~set_of({A8, H8}));
  EXPECT_EQ(count_bit(st->attacked), 22);
  // Loading starts a new game: the current record is the bottom of the stack, with no move before
  // it.
  EXPECT_EQ(st, Bd.game_stack);
  EXPECT_TRUE(st->last_move == NoMove);
  EXPECT_EQ(fen_of(&Bd), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_TRUE(board_consistent(&Bd));
}

TEST(LoadFen, StartPositionAttackSets) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  // Attack sets include squares held by the side's own pieces, so blocked pieces still have
  // entries: the rook on a1 reaches b1 and a2 and stops there. The NO_PIECE slot holds the union
  // over all kinds.
  const bitboard *a = Bd.st->attacks[WHITE];
  EXPECT_EQ(a[KNIGHT], set_of({A3, C3, D2, E2, F3, H3}));
  EXPECT_EQ(a[PAWN], Rank[2]);
  EXPECT_EQ(a[ROOK], set_of({B1, A2, G1, H2}));
  EXPECT_EQ(a[QUEEN], set_of({C1, E1, C2, D2, E2}));
  EXPECT_EQ(a[NO_PIECE], set_of({B1, C1, D1, E1, F1, G1}) | Rank[1] | Rank[2]);
  EXPECT_EQ(count_bit(a[NO_PIECE]), 22);
}

// The rights are bits: 1 and 2 for White's king and queen side, 4 and 8 for Black's, so Kq is 1 +
// 8 = 9. With White's king on f1 and Black's h8 rook on g8, KQkq shrinks to 8. An en passant
// square needs the right side to move, an enemy pawn just beyond it, and both the square itself
// and the pawn's starting square empty; otherwise it is dropped and the FEN still loads.
TEST(LoadFen, FieldReadings) {
  struct Case {
    const char *fen;
    int turn, crights, epsq;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", WHITE, 9, NO_SQUARE},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", WHITE, 0, NO_SQUARE},
      {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK -", WHITE, 15, NO_SQUARE},
      {"r3k2r/8/8/8/8/8/8/R3K2R w", WHITE, 0, NO_SQUARE},
      {"r3k2r/8/8/8/8/8/8/R3K2R x KQkq -", BLACK, 15, NO_SQUARE},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 57 80", BLACK, 15, NO_SQUARE},
      // A right whose king or rook has left home is dropped.
      {"r3k1r1/8/8/8/8/8/8/R4K1R w KQkq -", WHITE, 8, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/R3K2R w KQkq -", WHITE, 3, NO_SQUARE},
      // En passant is kept whether or not a capture is possible...
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15, E3},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", WHITE, 0, D6},
      {"4k3/8/8/8/Pp6/8/8/4K3 b - a3", BLACK, 0, A3},
      // ...but only where a double push could just have happened.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3", WHITE, 15, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 b - e3", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/4P3/8/4P3/4K3 b - e3", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/4P3/4N3/8/4K3 b - e3", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/4p3/8/8/4K3 b - e3", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e9", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3e4", BLACK, 0, NO_SQUARE},
      // A move list after a short FEN is no part of it.
      {"r3k2r/8/8/8/8/8/8/R3K2R b moves e8g8", BLACK, 0, NO_SQUARE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    EXPECT_EQ(Bd.turn, c.turn);
    EXPECT_EQ(Bd.st->crights, c.crights);
    EXPECT_EQ(Bd.st->epsq, c.epsq);
    // Holds for the case with clock 57 too, because load_fen does not take over the counters.
    EXPECT_EQ(Bd.st->rule50, 0);
    EXPECT_TRUE(board_consistent(&Bd));
  }
}

TEST(LoadFen, CountersAreIgnored) {
  const char *variants[] = {
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 99 120",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - x y z",
  };
  // The text without counters is the reference; it is also loaded as the first variant.
  ASSERT_TRUE(load_fen(&Be, variants[0]));
  for (const char *fen : variants) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load_fen(&Bd, fen));
    EXPECT_EQ(Bd.st->rule50, 0);
    EXPECT_TRUE(board_restored(&Bd, take_snapshot(&Be)));
  }
}

// The halfmove clock is read apart from the position, for the endgame
// tables: the fifth field when it is decimal digits, anything else 0.
TEST(FenClock, TheFifthFieldWhenItIsDigits) {
  // The whole field has to be digits, so 12a gives 0 and not 12. Leading zeros are harmless, a tab
  // ends the field like a space, and a number too long for an int comes out as 1000 instead of
  // overflowing.
  const struct {
    const char *fen;
    int clock;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 37 80", 37},
      {"4k3/8/8/8/8/8/4P3/4K3 b - - 007 80", 7},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 99999999999999999999 1", 1000},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - -5 1", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 12a 1", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - x y", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - moves e2e4", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - bm e4; hmvc 20;", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 20\t1", 20},
      {"", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(fen_clock_of(c.fen), c.clock) << c.fen;
}

// The game's count goes on from the FEN's clock with every ply until a
// capture or pawn move zeroes it; the search's own count starts at 0.
TEST(FenClock, TheGamesCountGoesOnFromIt) {
  const char *fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 90 1";
  ASSERT_TRUE(load_fen(&Bd, fen));
  EXPECT_EQ(Bd.fen_clock, 0) << "load_fen reads four fields";
  // The clock has to be set after load_fen, which leaves it at 0.
  Bd.fen_clock = fen_clock_of(fen);
  EXPECT_EQ(game_rule50(&Bd), 90);
  play(&Bd, make_move(E1, D1));
  play(&Bd, make_move(E8, D8));
  // The record counts only the two king moves played here, while game_rule50 adds the FEN's 90 to
  // give 92. Once e2e4 zeroes the count, the 90 must not be added again, so the next king move
  // gives 1.
  EXPECT_EQ(Bd.st->rule50, 2);
  EXPECT_EQ(game_rule50(&Bd), 92);
  play(&Bd, make_move(E2, E4));
  EXPECT_EQ(game_rule50(&Bd), 0);
  play(&Bd, make_move(D8, E8));
  EXPECT_EQ(game_rule50(&Bd), 1);
}

TEST(LoadFen, BlackToMoveDiffersByTheTurnKey) {
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/8/8/4P3/4K3 w - -"));
  ASSERT_TRUE(load_fen(&Be, "4k3/8/8/8/8/8/4P3/4K3 b - -"));
  // The pieces are the same, so their keys cancel and only the turn key is left. kpkey takes no
  // account of the side to move.
  EXPECT_EQ(Bd.st->key ^ Be.st->key, zobrist_turn);
  EXPECT_EQ(Bd.st->kpkey, Be.st->kpkey);
}

TEST(WriteFen, RoundTrip) {
  // Written just as write_fen writes them, with four fields and the rights in the order KQkq, so
  // that the texts can be compared directly.
  const char *fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r3k2r/8/8/8/8/8/8/R3K2R b Kq -",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6",
      "1n2k1n1/8/8/8/8/8/8/RN2K1NR b - -",
      "4k3/8/8/8/8/8/8/4K2R w K -",
  };
  for (const char *fen : fens) {
    ASSERT_TRUE(load_fen(&Bd, fen)) << fen;
    EXPECT_EQ(fen_of(&Bd), fen);
  }
}

TEST(PrintBoard, StartPositionAndAfterDoublePush) {
  const std::string start =
      " r n b q k b n r\n p p p p p p p p\n . . . . . . . .\n . . . . . . . .\n"
      " . . . . . . . .\n . . . . . . . .\n P P P P P P P P\n R N B Q K B N R\n"
      "fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";
  const std::string after =
      " r n b q k b n r\n p p p p p p p p\n . . . . . . . .\n . . . . . . . .\n"
      " . . . . P . . .\n . . . . * . . .\n P P P P . P P P\n R N B Q K B N R\n"
      "fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n";
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  // Each print gets its own capture, so the second text does not contain the first. After e2e4 the
  // en passant square e3 shows as a star.
  testing::internal::CaptureStdout();
  print_board(&Bd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), start);
  play(&Bd, make_move(E2, E4));
  testing::internal::CaptureStdout();
  print_board(&Bd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), after);
}

// Each text is refused and the board keeps the game it held, byte for byte.
TEST(LoadFen, MalformedTextIsRejectedAndTheBoardIsUnchanged) {
  // In order: missing fields, ranks of the wrong length or number, unknown characters, a wrong
  // number of kings, pawns on a back rank, too much material, and a side to move that could take
  // the enemy king. Material is weighed against missing pawns: four knights are two extra, but
  // seven pawns allow only one promotion.
  const char *bad[] = {
      "",
      "   ",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1R w KQkq -",
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq -",
      "rnbqkbnr/pppppppp//8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppp.ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppp4/8/8/8/8/PPPPPPPP/RNBQKBNR,w KQkq -",
      "8/8/8/8/8/8/8/8 w - -",
      "4k3/8/8/8/8/8/8/8 w - -",
      "4k3/8/8/8/8/8/8/3KK3 w - -",
      "4kk2/8/8/8/8/8/8/4K3 w - -",
      "P3k3/8/8/8/8/8/8/4K3 w - -",
      "4k3/8/8/8/8/8/8/p3K3 w - -",
      "4k3/8/8/8/8/8/PPPPPPPP/P3K3 w - -",
      "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -",
      "4k3/8/8/8/8/QQQQQQQQ/PPPPPPPP/4K3 w - -",
      "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBQR w - -",
      "4k3/8/8/8/8/8/1PPPPPPP/NNNBKBNR w - -",
      "4k3/8/8/8/8/8/4R3/4K3 w - -",
      "4k3/3P4/8/8/8/8/8/4K3 w - -",
      "4k3/8/8/8/B7/8/8/4K3 w - -",
      "4k3/2N5/8/8/8/8/8/4K3 w - -",
      "8/8/8/8/8/8/8/3kK3 w - -",
      "4K3/4k3/8/8/8/8/8/8 b - -",
  };
  // Two moves put records above the bottom of the stack, so a refused load that reset the game
  // would show.
  ASSERT_TRUE(load_fen(&Bd, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
  play(&Bd, make_move(E1, G1));
  play(&Bd, make_move(A8, D8));
  static Board before;
  // A raw copy takes in padding and the st pointer, so the comparison covers the whole object and
  // not just the fields a snapshot holds.
  std::memcpy(static_cast<void *>(&before), &Bd, sizeof(Board));
  for (const char *fen : bad) {
    SCOPED_TRACE(fen);
    EXPECT_FALSE(load_fen(&Bd, fen));
    ASSERT_EQ(std::memcmp(static_cast<const void *>(&before), &Bd, sizeof(Board)), 0);
  }
  EXPECT_TRUE(board_consistent(&Bd));
}

// The limits just reached are still accepted.
TEST(LoadFen, MaterialAtItsLimitsIsAccepted) {
  // One queen too many is paid for by one missing pawn; nine queens are eight extra and use up all
  // eight pawns. The rook on e2 may give check here because Black is to move. Text after the
  // fourth field is ignored.
  const char *good[] = {
      "4k3/8/8/8/8/Q7/1PPPPPPP/RNBQKBNR w KQ -",
      "4k3/8/8/8/8/8/QQQQQQQQ/QRRBK3 b - -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - QQ",
      "4k3/8/8/8/8/8/8/4K3 b - -",
      "4k3/8/8/8/8/8/4R3/4K3 b - -",
  };
  for (const char *fen : good) EXPECT_TRUE(load_fen(&Bd, fen)) << fen;
}

TEST(SetSquare, SetThenClearRestoresEveryField) {
  ASSERT_TRUE(load_fen(&Bd, "r3k2r/pppq1ppp/2n5/8/3P4/2N5/PPP2PPP/R2QK2R w KQkq -"));
  BoardSnapshot before = take_snapshot(&Bd);
  // Kings are left out, since each side has exactly one. The square e4 is empty in this position,
  // which set_square followed by clear_square must bring back.
  for (int p = PAWN; p <= QUEEN; p++)
    for (int c = WHITE; c <= BLACK; c++) {
      set_square(&Bd, c, p, E4, true);
      // Without this check a pair of calls that did nothing would pass as a perfect restore.
      EXPECT_NE(Bd.st->key, before.record.key);
      clear_square(&Bd, c, p, E4, true);
      EXPECT_TRUE(board_restored(&Bd, before)) << c << " " << p;
    }
}

}  // namespace
