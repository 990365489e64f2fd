// Exchange evaluation: the gain lists of typical exchanges, their fold, and
// the material shortcut of see_move.
#include <gtest/gtest.h>

#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "board/board.h"
#include "board/see.h"
#include "core/psq.h"
#include "support/board_check.h"

namespace {

// The attack tables and Zobrist keys are set up once, before the first test of the suite. One
// static board serves all tests, so each case has to load its own position before using it.
class SeeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    init_bitboard();
    init_zobrist();
  }
  void load(const char *fen) {
    ASSERT_TRUE(load_fen(&b, fen)) << fen;
    ASSERT_TRUE(board_consistent(&b));
  }
  static inline Board b;
};

// Each gain is the balance for the side that has just captured: the value of the piece taken minus
// the previous entry. Knight takes a defended pawn gives 85, then 340 - 85 = 255. Folding from the
// end lets each side stop when going on would cost more, so the value is -max(-85, 255) = -255. In
// the longer list 85, 0, 550 the last entry makes the recapture cost 550, so it is not played and
// 85 stands.
struct ExchangeCase {
  const char *name;
  const char *fen;
  int fsq, tsq;
  std::vector<int> gains;  // before folding
  int value;               // full_see
};

TEST_F(SeeTest, GainListsAndFold) {
  const ExchangeCase cases[] = {
      {"pawn takes undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - -", E4, D5, {340}, 340},
      {"knight takes pawn defended by pawn", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - -", E3, D5, {85, 255}, -255},
      {"rook behind the mover joins", "r6r/8/8/8/4k3/8/R7/R5K1 w - -", A2, A8, {550, 0, 550}, 550},
      {"queen takes pawn defended by king", "8/8/8/3k4/3p4/8/3Q4/4K3 w - -", D2, D4, {85, 1015}, -1015},
      {"king may not recapture a defended square", "8/8/8/3k4/3p4/5N2/3Q4/4K3 w - -", D2, D4,
       {85, 1015, 17000}, 85},
      {"quiet move onto a pawn-attacked square", "4k3/8/8/8/1p6/8/8/1N2K3 w - -", B1, C3, {0, 340}, -340},
      {"en passant opens the file behind the pawn", "3rk3/8/8/3pP3/8/8/8/3RK3 w - d6", E5, D6, {85, 0, 550},
       85},
      {"en passant without a rook behind", "3rk3/8/8/3pP3/8/8/8/4K3 w - d6", E5, D6, {85, 0}, 0},
      {"capture onto the last rank promotes", "r3k3/1P6/1n6/8/8/8/8/4K3 w - -", B7, A8, {1565, -465}, 465},
      {"black pawn takes, white queen recaptures", "4k3/8/8/4p3/3N4/8/8/3QK3 b - -", E5, D4, {340, -255}, 255},
  };
  for (const ExchangeCase &c : cases) {
    SCOPED_TRACE(c.name);
    load(c.fen);
    // Only the first n entries are compared; the rest of the array stays unset.
    int gain[SEE_MAX_GAINS];
    int n = see_gains(&b, c.fsq, c.tsq, gain);
    EXPECT_EQ(std::vector<int>(gain, gain + n), c.gains);
    EXPECT_EQ(full_see(&b, c.fsq, c.tsq), c.value);
  }
}

TEST_F(SeeTest, MoveShortcut) {
  // The shortcut returns victim minus mover without looking at the replies. Pawn takes knight
  // gives 340 - 85 = 255 although the knight is undefended and full_see reports 340 for the same
  // capture. Knight takes rook gives 550 - 340 = 210 in the same way. A king's value is not
  // subtracted, so taking the loose rook counts the full 550.
  struct Case {
    const char *name;
    const char *fen;
    move m;
    int value;
  };
  const Case cases[] = {
      // Material alone settles these: the victim is worth more than the mover.
      {"pawn takes knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - -", make_move(E4, D5), 255},
      {"knight takes defended rook", "4k3/2p5/3r4/8/4N3/8/8/4K3 w - -", make_move(E4, D6), 210},
      {"queen promotion", "4k3/P7/8/8/8/8/8/4K3 w - -", make_move(A7, A8, QUEEN), 930},
      {"king takes undefended rook", "4k3/8/8/8/8/8/3r4/4K3 w - -", make_move(E1, D2), 550},
      // Here the full exchange decides.
      {"knight takes defended pawn", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - -", make_move(E3, D5), -255},
      {"en passant", "3rk3/8/8/3pP3/8/8/8/4K3 w - d6", make_move(E5, D6, NO_PIECE, 1), 0},
      {"quiet king step", "4k3/8/8/8/8/8/8/4K3 w - -", make_move(E1, E2), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    load(c.fen);
    // The snapshot shows that see_move leaves the board and its record exactly as it found them.
    BoardSnapshot before = take_snapshot(&b);
    EXPECT_EQ(see_move(&b, c.m), c.value);
    EXPECT_TRUE(board_restored(&b, before));
  }
}

}  // namespace
