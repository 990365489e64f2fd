/*
 * Captures search reports in-process and renders them as text the tests can compare. The receiver
 * that init_engine installs appends to one file-wide list while a flag is set. All recorders share
 * that list and flag, so recordings cannot overlap: a second start() discards what the first has
 * gathered.
 */
#include "search_support.h"

#include <string>
#include <utility>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "eval/eval.h"
#include "eval/kpk.h"
#include "core/psq.h"
#include "core/work.h"
#include "movegen/notation.h"
#include "search/control.h"
#include "search/threads.h"
#include "search/tt.h"

namespace search_test {

namespace {

bool Recording = false;
std::vector<SearchReport> Recorded;

void record(const SearchReport &r) {
  if (Recording) Recorded.push_back(r);
}

}  // namespace


void init_engine() {
  init_tables();
  install_report_receiver(record);
  // Several suites call this, so a table that already has slots is kept.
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

void ReportRecorder::start() {
  Recorded.clear();
  Recording = true;
}

std::vector<SearchReport> ReportRecorder::stop() {
  Recording = false;
  // Moving avoids copying the reports but leaves Recorded unspecified; start() clears it before
  // the next use.
  return std::move(Recorded);
}

// Ends the recording even when a failed assertion leaves the test before stop().
ReportRecorder::~ReportRecorder() { Recording = false; }

std::vector<SearchReport> score_lines(const std::vector<SearchReport> &reports) {
  std::vector<SearchReport> out;
  for (const SearchReport &r : reports)
    if (r.kind == ReportKind::Score) out.push_back(r);
  return out;
}

std::string score_text(const SearchReport &r) {
  // The sign survives: a side mated in two reads "mate -2".
  return is_mate_score(r.score) ? "mate " + std::to_string(mate_in_moves(r.score)) : "cp " + std::to_string(r.score);
}

std::string line_text(const SearchReport &r) {
  std::string out;
  for (int i = 0; i < r.length; i++) {
    // Room for a promotion such as e7e8q, five characters, and the terminator.
    char m[6];
    move_to_string(r.line[i], m);
    if (i) out += ' ';
    out += m;
  }
  return out;
}

std::string untimed(const SearchReport &r) {
  std::string t = "multipv " + std::to_string(r.multipv) + " " + score_text(r) + " bound " +
                  std::to_string(int(r.bound)) + " depth " + std::to_string(r.depth) + " seldepth " +
                  std::to_string(r.seldepth) + " nodes " + std::to_string(r.nodes) + " tbhits " +
                  std::to_string(r.tbhits);
  // Appended only when present, so reports with and without it compare unequal.
  if (r.has_wdl) t += " wdl " + std::to_string(r.wdl[0]) + " " + std::to_string(r.wdl[1]) + " " + std::to_string(r.wdl[2]);
  return t + " pv " + line_text(r);
}

}  // namespace search_test
