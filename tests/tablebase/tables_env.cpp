/*
 * Registers a global googletest environment whose SetUp fills the board tables before any test
 * runs.
 */
#include "support/board_check.h"

namespace {
class TablesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { init_board_tables(); }
};
const ::testing::Environment *const Env = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
}  // namespace
