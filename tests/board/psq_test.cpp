/*
 * Checks the piece-square table and the sums that the board keeps from it. Fixed values pin down
 * which way up the table is read for each colour, and compile-time checks show that it needs no
 * start-up code. Loaded positions then test the sums in the record: bare kings, sums put wrong on
 * purpose, and positions paired with their colour-swapped mirror image, which must give the same
 * sums with the colours exchanged.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd, Be;  // large: kept out of the test stacks

int psq_of(int phase, int kind, int colour, int square) {
  return PSQTable[phase][kind][psq_index(colour, square)];
}

TEST(PSQ, ValuesThatFixTheOrientation) {
  // A black piece is read as if the board were flipped: a black pawn on e4 gets 110, the value of
  // a white pawn on e5, while a white pawn on e4 gets 100. A table read upside down would swap
  // these.
  struct Case {
    int phase, kind, colour, square, value;
  } cases[] = {
      {0, KING, WHITE, G1, -30},     {1, KING, WHITE, G1, -48},
      {0, KING, BLACK, G8, -30},     {1, KING, BLACK, G8, -48},
      {0, KING, WHITE, E1, -70},     {0, PAWN, WHITE, E4, 100},
      {0, PAWN, WHITE, E5, 110},     {0, PAWN, BLACK, E4, 110},
      {0, PAWN, WHITE, D3, 90},     {0, PAWN, WHITE, A2, 70},
      {1, PAWN, WHITE, A2, 100},     {1, PAWN, BLACK, H5, 100},
      {1, ROOK, WHITE, A1, 550},     {1, ROOK, BLACK, E5, 550},
      {0, ROOK, WHITE, D1, 553},     {0, BISHOP, WHITE, C1, 334},
      {1, BISHOP, WHITE, C1, 331},   {0, BISHOP, WHITE, C8, 324},
      {0, KNIGHT, WHITE, F3, 355},   {1, KNIGHT, WHITE, F3, 340},
      {0, KNIGHT, BLACK, F6, 355},   {0, QUEEN, WHITE, D1, 1100},
      {0, QUEEN, WHITE, D8, 1095},   {1, QUEEN, WHITE, D1, 1092},
  };
  for (const Case &c : cases)
    EXPECT_EQ(psq_of(c.phase, c.kind, c.colour, c.square), c.value)
        << "phase " << c.phase << " kind " << c.kind << " colour " << c.colour << " square " << c.square;
}

// The table is a constant of the program: readable before any start-up code
// has run (the board's running sums may be built from a static initialiser).
TEST(PSQ, TableIsReadyAtCompileTime) {
  // A static_assert needs a constant expression, so a table filled at run time would stop the
  // build here.
  static_assert(PSQTable[0][KING][psq_index(WHITE, G1)] == -30);
  static_assert(PSQTable[1][PAWN][psq_index(BLACK, H5)] == 100);
  static_assert(PSQTable[0][QUEEN][psq_index(WHITE, D8)] == 1095);
  SUCCEED();
}

TEST(PSQ, BareKingsHoldOnlyTheKingValues) {
  ASSERT_TRUE(load_fen(&Bd, "6k1/8/8/8/8/8/8/6K1 w - -"));
  for (int c = WHITE; c <= BLACK; c++) {
    // piece_psq leaves the kings out, so it is 0 here while psq still holds their values.
    EXPECT_EQ(Bd.st->piece_psq[c], 0);
    EXPECT_EQ(Bd.st->psq[c][0], -30);
    EXPECT_EQ(Bd.st->psq[c][1], -48);
  }
  EXPECT_TRUE(psq_ok(&Bd));
}

TEST(PSQ, PsqOkNoticesAWrongSum) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  EXPECT_TRUE(psq_ok(&Bd));
  for (int c = 0; c < 2; c++)
    for (int phase = 0; phase < 2; phase++) {
      // Each of the four sums is put off by one alone and then restored, so that a failure names
      // the sum that psq_ok overlooked.
      Bd.st->psq[c][phase] += 1;
      EXPECT_FALSE(psq_ok(&Bd)) << c << " " << phase;
      Bd.st->psq[c][phase] -= 1;
    }
}

// Ranks reversed, colours and side to move swapped.
std::string mirror_fen(const std::string &fen) {
  // Just the first four fields are read; move counters, if present, are dropped from the result.
  std::istringstream in(fen);
  std::string placement, side, castling, ep;
  in >> placement >> side >> castling >> ep;
  std::vector<std::string> ranks;
  std::stringstream ps(placement);
  for (std::string r; std::getline(ps, r, '/');) ranks.push_back(r);
  std::string out;
  // The test lowers i before the body runs, so the unsigned index stops cleanly at 0. That last
  // rank gets no slash.
  for (size_t i = ranks.size(); i-- > 0;) {
    // Digits have no case and pass through unchanged.
    for (char &ch : ranks[i]) ch = char(std::isupper(ch) ? std::tolower(ch) : std::toupper(ch));
    out += ranks[i] + (i ? "/" : "");
  }
  // Walking the letters in the order KQkq keeps the result in standard order whatever the input:
  // "Kq" becomes "Qk".
  std::string cr;
  for (char want : std::string("KQkq"))
    if (castling.find(char(std::isupper(want) ? std::tolower(want) : std::toupper(want))) != std::string::npos)
      cr += want;
  // Rank 6 becomes '1' + '8' - '6' = '3', so d6 turns into d3.
  if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
  return out + (side == "w" ? " b " : " w ") + (cr.empty() ? "-" : cr) + " " + ep;
}

TEST(PSQ, MirroredPositionsHaveMirroredSums) {
  const char *fens[] = {
      StartFen,
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6",
  };
  for (const char *fen : fens) {
    std::string m = mirror_fen(fen);
    SCOPED_TRACE(m);
    ASSERT_TRUE(load_fen(&Bd, fen));
    ASSERT_TRUE(load_fen(&Be, m.c_str()));
    // Mirroring twice must give the input back. The comparison stops at the length of the result
    // because mirror_fen drops any counters.
    EXPECT_EQ(mirror_fen(m), std::string(fen).substr(0, mirror_fen(m).size()));
    for (int c = 0; c < 2; c++) {
      EXPECT_EQ(Bd.st->psq[c][0], Be.st->psq[c ^ 1][0]);
      EXPECT_EQ(Bd.st->psq[c][1], Be.st->psq[c ^ 1][1]);
      EXPECT_EQ(Bd.st->piece_psq[c], Be.st->piece_psq[c ^ 1]);
    }
  }
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  EXPECT_EQ(Bd.st->psq[WHITE][0], Bd.st->psq[BLACK][0]);
  EXPECT_EQ(Bd.st->psq[WHITE][1], Bd.st->psq[BLACK][1]);
  EXPECT_EQ(Bd.st->piece_psq[WHITE], Bd.st->piece_psq[BLACK]);
}

}  // namespace
