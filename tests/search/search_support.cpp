/*
 * Prepares the engine's global state for search tests and redirects file descriptor 1 to a
 * temporary file so printed lines can be checked. The table set-up runs once per suite, while the
 * hash table is cleared before each test. A capture runs from start() to stop(), which hands back
 * the lines.
 */
#include "search_support.h"

#include <unistd.h>

#include <cstdio>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "eval/eval.h"
#include "eval/kpk.h"
#include "core/psq.h"
#include "core/work.h"
#include "frontend/info_lines.h"
#include "search/control.h"
#include "search/threads.h"
#include "search/tt.h"

namespace search_test {

void init_engine() {
  init_tables();
  Control.report = print_report;  // the score lines as the engine writes them
  if (TT.count == 0) tt_alloc(uint64_t(16) << 20);
}

void QuietSearchTest::SetUp() {
  tt_clear();
  Control.verbose = false;
  Work.poll = nullptr;
}

void QuietSearchTest::TearDown() {
  set_threads(1);
  Control.verbose = true;
}

::testing::AssertionResult load(Board *b, const char *fen, bool chess960) {
  if (load_fen(b, fen, chess960)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "load_fen refused \"" << fen << "\"";
}

void StdoutCapture::start() {
  // Text buffered earlier must reach the real output before the descriptor changes, or it would
  // land in the capture.
  fflush(stdout);
  file_ = tmpfile();
  saved_ = dup(1);
  dup2(fileno(file_), 1);
}

std::vector<std::string> StdoutCapture::stop() {
  std::vector<std::string> lines;
  if (!file_) return lines;
  fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
  saved_ = -1;
  rewind(file_);
  std::string line;
  // An int keeps EOF distinct from a 0xFF byte.
  for (int c; (c = fgetc(file_)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += char(c);
    }
  }
  // Keeps an unterminated last line: "a\nb" gives two lines, "a\n" one.
  if (!line.empty()) lines.push_back(line);
  fclose(file_);
  file_ = nullptr;
  return lines;
}

// After an explicit stop(), file_ is null and this does nothing.
StdoutCapture::~StdoutCapture() { stop(); }

}  // namespace search_test
