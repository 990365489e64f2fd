// Analysis mode in process: the search's own line is recorded, not used (the
// bench positions take the same nodes), and the printer writes each kind of
// report as the default and the analysis mode want it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "frontend/bench.h"
#include "frontend/mode_hash.h"
#include "frontend/options.h"
#include "frontend/info_lines.h"
#include "movegen/notation.h"
#include "search/control.h"
#include "search/report.h"
#include "search/tt.h"

namespace {

// The "nodes <n>" of every line but the bound lines (which a slow build
// writes once a search has run for a second), in order.
std::vector<std::string> node_counts(const std::string &out) {
  static const std::regex nodes(" nodes ([0-9]+)");
  std::vector<std::string> seen;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = out.substr(at, end - at);
    std::smatch m;
    if (line.find("bound ") == std::string::npos && std::regex_search(line, m, nodes)) seen.push_back(m[1]);
  }
  return seen;
}

// The sixteen bench positions at depth 9 take the same nodes, line for line,
// whether the main worker keeps its own line or not.
TEST(AnalysisMode, BenchPositionsTakeTheSameNodes) {
  init_tables();
  install_report_receiver(print_report);
  bench_alloc_hash("benchmark", BENCH_DEFAULT_HASH);
  Control.verbose = false;
  static Board board;
  std::string out[2];
  uint64_t total[2];
  for (int on = 0; on < 2; on++) {
    tt_clear();
    SearchRequest request;
    request.analyse = AnalyseMode = on == 1;
    ::testing::internal::CaptureStdout();
    total[on] = bench_positions(&board, 9, request);
    out[on] = ::testing::internal::GetCapturedStdout();
  }
  AnalyseMode = false;
  Control.verbose = true;
  tt_free();
  EXPECT_EQ(total[0], total[1]);
  std::vector<std::string> plain = node_counts(out[0]), full = node_counts(out[1]);
  EXPECT_EQ(plain, full);
  EXPECT_NE(out[0], out[1]) << "the analysis run wrote its own lines";
  EXPECT_GT(plain.size(), 16u * 8);
}

// One record of each shape, and the line each mode writes for it.
TEST(AnalysisMode, PrinterWritesEachFieldWhereItBelongs) {
  auto record = [](int multipv, int score, ScoreBound bound, bool wdl, uint64_t tbhits) {
    SearchReport r = SearchReport::score_line(7, multipv, score, 5000, tbhits, 20);
    r.seldepth = 12;
    r.bound = bound;
    r.has_wdl = wdl;
    r.wdl[0] = 420, r.wdl[1] = 500, r.wdl[2] = 80;
    r.nps = 250000, r.hashfull = 17;
    r.length = 2;
    r.line[0] = make_move(12, 28), r.line[1] = make_move(52, 36);
    return r;
  };
  struct {
    bool analyse;
    SearchReport r;
    const char *line;
  } cases[] = {
      {false, record(0, 31, ScoreBound::Exact, false, 0), "info score cp 31 depth 7 nodes 5000 time 20 pv e2e4 e7e5"},
      {false, record(2, 31, ScoreBound::Exact, true, 0),
       "info multipv 2 score cp 31 wdl 420 500 80 depth 7 nodes 5000 time 20 pv e2e4 e7e5"},
      {true, record(0, 31, ScoreBound::Exact, false, 0),
       "info depth 7 seldepth 12 multipv 1 score cp 31 nodes 5000 nps 250000 hashfull 17 time 20 pv e2e4 e7e5"},
      {true, record(3, -45, ScoreBound::Upper, true, 0),
       "info depth 7 seldepth 12 multipv 3 score cp -45 upperbound wdl 420 500 80 nodes 5000 nps 250000 "
       "hashfull 17 time 20 pv e2e4 e7e5"},
      {true, record(0, MATE - 3, ScoreBound::Lower, false, 9),
       "info depth 7 seldepth 12 multipv 1 score mate 2 lowerbound nodes 5000 nps 250000 hashfull 17 "
       "tbhits 9 time 20 pv e2e4 e7e5"},
      // The other kinds write the same in both modes.
      {false, SearchReport::depth_line(4), "info depth 4"},
      {true, SearchReport::depth_line(4), "info depth 4"},
      {false, SearchReport::root_move(make_move(6, 21), 3), "info currmove g1f3 currmovenumber 3"},
      {true, SearchReport::totals(9, 14, 70000, 350000, 21, 200),
       "info depth 9 seldepth 14 nodes 70000 nps 350000 hashfull 21 time 200"},
  };
  for (const auto &c : cases) {
    AnalyseMode = c.analyse;
    ::testing::internal::CaptureStdout();
    print_report(c.r);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c.line) + "\n");
  }
  AnalyseMode = false;
}

}  // namespace
