// "bench": the sixteen positions in table order and the node total, which
// fingerprints the search and the evaluation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "eval/eval.h"
#include "eval/kpk.h"
#include "core/psq.h"
#include "frontend/bench.h"
#include "frontend/command_line.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "support/bench_signature.h"
#include "support/engine_process.h"

namespace {

using qf_test::BenchSignature;
using qf_test::EngineProcess;

const char *BenchFens[16] = {
    "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
    "2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
    "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16",
    "3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22",
    "r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
    "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22",
    "3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26",
};

std::string fen_line(int i, int depth) {
  return std::string("fen: ") + BenchFens[i] + ", depth: " + std::to_string(depth);
}

// The full run: each position announced in order and followed by its score
// lines up to depth 12, then the summary; no "bestmove".
TEST(Bench, SignatureAndOutput) {
#ifdef QF_SANITIZE
  GTEST_SKIP() << "the full benchmark is too slow with sanitizers";
#endif
  EngineProcess e({"bench"});
  std::vector<std::string> lines = e.read_all(300000);
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.error_text(), "");
  ASSERT_FALSE(lines.empty());
  std::smatch m;
  std::regex summary("nodes = ([0-9]+)\ttime = [0-9]+\\.[0-9]{6}");
  ASSERT_TRUE(std::regex_match(lines.back(), m, summary)) << lines.back();
  EXPECT_EQ(std::stoull(m[1]), BenchSignature);

  int next = 0;
  std::string last_info;
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    const std::string &l = lines[i];
    EXPECT_NE(l.rfind("bestmove", 0), 0u) << l;
    if (l.rfind("fen: ", 0) == 0) {
      if (next > 0) {
        EXPECT_NE(last_info.find(" depth 12 "), std::string::npos) << last_info;
      }
      ASSERT_LT(next, 16) << l;
      EXPECT_EQ(l, fen_line(next, 12));
      next++;
      last_info.clear();
    } else {
      EXPECT_EQ(l.rfind("info score ", 0), 0u) << l;
      last_info = l;
    }
  }
  EXPECT_EQ(next, 16);
  EXPECT_NE(last_info.find(" depth 12 "), std::string::npos) << last_info;
}

// "bench nnue": the same sixteen searches with the built-in network, the
// second signature. Builds under an emulator leave it to .ci/cross.sh, which
// holds their "bench nnue" to the native build's.
TEST(Bench, NnueSignature) {
#ifdef QF_SANITIZE
  GTEST_SKIP() << "the full benchmark is too slow with sanitizers";
#endif
#ifdef QF_ENGINE_EMULATED
  GTEST_SKIP() << "checked against the native build by .ci/cross.sh";
#endif
  EngineProcess e({"bench", "nnue"});
  std::vector<std::string> lines = e.read_all(300000);
  EXPECT_EQ(e.wait_exit(), 0);
  ASSERT_FALSE(lines.empty());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines.back(), m, std::regex("nodes = ([0-9]+)\ttime = .*"))) << lines.back();
  EXPECT_EQ(std::stoull(m[1]), qf_test::NnueBenchSignature);
}

// The README tells testers the number to compare with: it must be the one
// the test holds the engine to, and so must every "nodes = " line the README
// and the pages of docs/ show.
TEST(Bench, ReadmeStatesTheSignature) {
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string n = std::to_string(BenchSignature);
  EXPECT_NE(read(QF_README).find("Bench signature: **" + n + "**"), std::string::npos);
  EXPECT_NE(read(QF_README).find("NNUE bench signature: **" + std::to_string(qf_test::NnueBenchSignature) + "**"),
            std::string::npos);
  std::vector<std::filesystem::path> files = {QF_README};
  for (const auto& entry : std::filesystem::directory_iterator(QF_DOCS))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  static const std::regex stated("nodes = ([0-9]+)");
  int seen = 0;
  for (const auto& file : files) {
    const std::string text = read(file);
    for (std::sregex_iterator i(text.begin(), text.end(), stated), end; i != end; ++i, seen++)
      EXPECT_EQ((*i)[1].str(), n) << file << ": " << (*i)[0].str();
  }
  EXPECT_GT(seen, 0);
}

// The same table at a small depth, in process: the total is the same on
// every run, because each position starts from an empty table.
TEST(Bench, SameTotalOnEveryRun) {
  init_tables();
  bench_alloc_hash("benchmark", BENCH_DEFAULT_HASH);
  tt_clear();  // other tests of this program may have used the table
  Control.verbose = false;
  static Board board;
  uint64_t totals[2];
  for (uint64_t &total : totals) {
    ::testing::internal::CaptureStdout();
    total = bench_positions(&board, 5);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::vector<std::string> fens;
    for (size_t at = 0; (at = out.find("fen: ", at)) != std::string::npos; at++)
      fens.push_back(out.substr(at, out.find('\n', at) - at));
    ASSERT_EQ(fens.size(), 16u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(fens[i], fen_line(i, 5));
  }
  Control.verbose = true;
  tt_free();
  EXPECT_GT(totals[0], 0u);
  EXPECT_EQ(totals[0], totals[1]);
}

}  // namespace
