// Shared set-up for the search tests: the engine's tables, a board of the
// tests' own, and the reports of the searches recorded in-process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "search/report.h"

namespace search_test {

// Builds every table the search needs (once) and sizes the hash table.
void init_engine();

// Loads a FEN onto b, as a Chess960 position when chess960 is set; fails
// the test when it cannot.
::testing::AssertionResult load(Board *b, const char *fen, bool chess960 = false);

// Every report the searches send between start() and stop(), in order.
// The search tests' receiver: installed by init_engine, it keeps what it is
// sent only while a recorder runs.
class ReportRecorder {
 public:
  void start();
  std::vector<SearchReport> stop();
  ~ReportRecorder();
};

// The score lines among reports, in order.
std::vector<SearchReport> score_lines(const std::vector<SearchReport> &reports);
// A score as the protocol gives it: "mate <moves>" or "cp <centipawns>".
std::string score_text(const SearchReport &r);
// A report's moves in coordinates, separated by spaces.
std::string line_text(const SearchReport &r);
// Every field a score line carries but the time and the speed, which are no
// part of what a search finds: two such texts are equal exactly when the
// searches reported the same.
std::string untimed(const SearchReport &r);

// A test of searches on the engine's tables: each starts with an empty hash
// table, no progress lines and no input poll, and ends on one thread again.
class QuietSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init_engine(); }
  void SetUp() override;
  void TearDown() override;
};

}  // namespace search_test
