// Builds the board's fixed tables once before any test of a program that
// links this file (the bitboard, board and tablebase tests, which call no
// set-up of their own).
#include "support/board_check.h"

namespace {
class TablesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { init_board_tables(); }
};
const ::testing::Environment *const Env = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
}  // namespace
