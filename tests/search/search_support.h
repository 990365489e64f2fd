// Shared set-up for the search tests: the engine's tables, a board of the
// tests' own, and standard output captured in-process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"

namespace search_test {

// Builds every table the search needs (once) and sizes the hash table.
void init_engine();

// Loads a FEN onto b, as a Chess960 position when chess960 is set; fails
// the test when it cannot.
::testing::AssertionResult load(Board *b, const char *fen, bool chess960 = false);

// Everything written to standard output between start() and stop(), split
// into lines (the library's buffer is flushed at both ends).
class StdoutCapture {
 public:
  void start();
  std::vector<std::string> stop();
  ~StdoutCapture();

 private:
  int saved_ = -1;
  FILE *file_ = nullptr;
};

// A test of searches on the engine's tables: each starts with an empty hash
// table, no progress lines and no input poll, and ends on one thread again.
class QuietSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init_engine(); }
  void SetUp() override;
  void TearDown() override;
};

}  // namespace search_test
