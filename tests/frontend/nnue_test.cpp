// The learned evaluation through the engine: Use NNUE and EvalFile, the
// messages for files that cannot be used (after which the engine keeps its
// network and goes on), and the "=> nnue:" line of "eval".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/random_net.h"

namespace {

namespace fs = std::filesystem;
using qf_test::prefix;
using qf_test::run_exchanges;

class Nnue : public qf_test::EngineTest {
 protected:
  void SetUp() override {
    qf_test::EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("qf-nnue-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    qf_test::EngineTest::TearDown();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string file(const std::string &name, const std::vector<uint8_t> &bytes) {
    const std::string path = (dir / name).string();
    EXPECT_TRUE(qf_test::write_file(path, bytes)) << path;
    return path;
  }
  // The "=> nnue:" line of "eval" for the position set up before.
  std::string nnue_line() {
    std::vector<std::string> seen;
    EXPECT_TRUE(e.send("eval"));
    EXPECT_TRUE(e.read_until(prefix("=> eval: "), &seen));
    const auto line = e.read_line();
    return line ? *line : "";
  }
  fs::path dir;
};

NnueFileSpec good_spec() { return qf_test::random_net(11, 32, 2, 0); }

// Each file gets its one message; the network loaded before stays (the same
// "=> nnue:" value, the option still naming its file), and the engine
// answers and plays.
TEST_F(Nnue, FilesThatCannotBeUsedAreNamedAndTheNetworkStays) {
  const std::vector<uint8_t> good = nnue_encode(good_spec());
  auto changed = [&good](size_t at, uint8_t byte) {
    std::vector<uint8_t> b = good;
    b[at] = byte;
    return b;
  };
  auto cut = [&good](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
  auto with = [](auto edit) {
    NnueFileSpec s = good_spec();
    edit(&s);
    return nnue_encode(s);
  };
  // Version 2 files of 4 king buckets, changed in one field of the header.
  const NnueFileSpec kings_spec = qf_test::random_net(12, 32, 2, 0, nnue_king_layout("4"));
  auto kings_with = [&kings_spec](auto edit) {
    NnueFileSpec s = kings_spec;
    edit(&s);
    return nnue_encode(s);
  };
  const std::vector<uint8_t> kings_good = nnue_encode(kings_spec);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  // The header of 64 accumulators over the weights of 32, and of one bucket
  // over those of two.
  const std::vector<uint8_t> claims_more = changed(12, 64);
  const std::vector<uint8_t> claims_fewer = with([](NnueFileSpec *s) { s->buckets = 1; });

  const std::string good_path = file("good.qfnn", good);
  std::string before;
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name Use NNUE value true", "setoption name EvalFile value " + good_path},
       {"info string network 32 accumulators per view, 2 output buckets \"" + good_path + "\""}},
      {{"position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "isready"}, {"readyok"}},
  }));
  before = nnue_line();
  ASSERT_EQ(before.rfind("=> nnue: ", 0), 0u) << before;

  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    const char *message;
  };
  const std::vector<Case> cases = {
      {"magic.qfnn", changed(0, 'X'), "wrong magic, not a network file"},
      {"version.qfnn", changed(4, 3), "unsupported version"},
      {"inputs.qfnn", changed(8, 2), "unsupported input set"},
      {"hidden.qfnn", changed(12, 48), "accumulator count out of range"},
      {"buckets.qfnn", changed(16, 9), "bucket count out of range"},
      {"activation.qfnn", changed(20, 2), "unknown activation"},
      {"qa.qfnn", changed(24, 0), "QA out of range"},
      {"empty.qfnn", cut(0), "file too short for a header"},
      {"cut20.qfnn", cut(20), "file too short for a header"},
      {"cut40.qfnn", cut(40), "file shorter than its header says"},
      {"cut_half.qfnn", cut(good.size() / 2), "file shorter than its header says"},
      {"cut_last.qfnn", cut(good.size() - 1), "file shorter than its header says"},
      {"claims_more.qfnn", claims_more, "file shorter than its header says"},
      {"claims_fewer.qfnn", claims_fewer, "extra bytes after the checksum"},
      {"longer.qfnn", longer, "extra bytes after the checksum"},
      {"checksum.qfnn", changed(100, uint8_t(good[100] ^ 1)), "wrong checksum"},
      {"acc_bound.qfnn", with([](NnueFileSpec *s) { s->ft_weight[5] = 1024; }), "accumulator bound exceeded"},
      {"out_bound.qfnn", with([](NnueFileSpec *s) {
         s->activation = 1;
         s->out_weight.assign(s->out_weight.size(), 1);
         s->out_weight[3] = -128;
       }), "output weight bound exceeded"},
      {"sum_bound.qfnn", with([](NnueFileSpec *s) {
         s->hidden = 256;  // 255 * 512 * 32767 >= 2^31
         s->ft_weight.assign(768 * 256, 0);
         s->ft_bias.assign(256, 0);
         s->out_weight.assign(2 * 512, 32767);
       }), "output sum bound exceeded"},
      {"huge.qfnn", std::vector<uint8_t>(3200000, 0), "file too large for any network"},
      {"kings_cut.qfnn", std::vector<uint8_t>(kings_good.begin(), kings_good.begin() + 60), "file too short for a header"},
      {"kings_none.qfnn", kings_with([](NnueFileSpec *s) { s->king_buckets = 0; }), "king bucket count out of range"},
      {"kings_nine.qfnn", kings_with([](NnueFileSpec *s) { s->king_buckets = 9; }), "king bucket count out of range"},
      {"kings_wide.qfnn", kings_with([](NnueFileSpec *s) {
         s->hidden = 1024;  // 4 x 1024 > 2048
         s->ft_bias.assign(1024, 0);
       }), "too many king buckets for the accumulators"},
      {"kings_map.qfnn", kings_with([](NnueFileSpec *s) { s->king_map[31] = 4; }), "king bucket map names a bucket out of range"},
      {"kings_unused.qfnn", kings_with([](NnueFileSpec *s) { std::fill(s->king_map, s->king_map + 32, 1); }),
       "king bucket map leaves a bucket unused"},
      {"kings_claims_more.qfnn", kings_with([](NnueFileSpec *s) {
         s->king_buckets = 5;
         s->king_map[31] = 4;
       }), "file shorter than its header says"},
      {"kings_claims_fewer.qfnn", kings_with([](NnueFileSpec *s) {
         s->king_buckets = 3;
         std::replace(s->king_map, s->king_map + 32, 3, 2);
       }), "extra bytes after the checksum"},
      {"kings_as_v1.qfnn", kings_with([](NnueFileSpec *s) { s->version = 1; }), "extra bytes after the checksum"},
  };
  std::vector<std::pair<std::string, std::string>> paths;  // path, message
  for (const Case &c : cases) paths.emplace_back(file(c.name, c.bytes), c.message);
  paths.emplace_back(dir.string(), "not a regular file");
  const std::string fifo = (dir / "fifo.qfnn").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  paths.emplace_back(fifo, "not a regular file");
  paths.emplace_back((dir / "missing.qfnn").string(), "no such file");

  const std::string kings_path = file("kings.qfnn", kings_good);
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name EvalFile value " + kings_path},
       {"info string network 32 accumulators per view, 2 output buckets, 4 king buckets \"" + kings_path + "\""}},
      {{"isready"}, {"readyok"}},
  }));
  EXPECT_EQ(nnue_line().rfind("=> nnue: ", 0), 0u);
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name EvalFile value " + good_path},
       {"info string network 32 accumulators per view, 2 output buckets \"" + good_path + "\""}},
      {{"isready"}, {"readyok"}},
  }));
  EXPECT_EQ(nnue_line(), before);
  for (const auto &[path, message] : paths) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(run_exchanges(e, {
        {{"setoption name EvalFile value " + path},
         {"info string nnue_load(): " + message + " \"" + path + "\""}},
        {{"isready"}, {"readyok"}},
    }));
    EXPECT_EQ(nnue_line(), before);
    ASSERT_TRUE(run_exchanges(e, {{{"go depth 2"}, {prefix("bestmove ")}, qf_test::Skip}}));
  }
  ASSERT_TRUE(run_exchanges(e, {
      {{"uci"}, {"option name EvalFile type string default " + good_path, "uciok"}, qf_test::Skip},
  }));
}

// Every worker keeps its own accumulators: a search with several threads
// evaluates with the network and answers, and so does the next one after
// the network changed under no search (from an empty table then: not as
// deep, as a random network's search grows fast and the sanitizers' builds
// run it too).
TEST_F(Nnue, SearchesWithSeveralThreads) {
  const std::string other = file("other.qfnn", nnue_encode(qf_test::random_net(12, 64, 8, 1)));
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name Threads value 4", "setoption name Use NNUE value true", "setoption name Verbose value false",
        "position fen r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/1PPBBPPP/R3K2R w KQkq - 0 1", "go depth 9"},
       {prefix("bestmove ")}, qf_test::Skip},
      {{"setoption name EvalFile value " + other, "position startpos moves e2e4 c7c5", "go depth 6"},
       {prefix("info string network 64 "), prefix("bestmove ")}, qf_test::Skip},
  }));
}

// The command line's "nnue=<file>" (here of the EPD runner, which reads it
// as bench does): a file's network, or a message and the built-in one.
TEST_F(Nnue, CommandLineFile) {
  const std::string good = file("good.qfnn", nnue_encode(good_spec()));
  const std::string missing = (dir / "missing.qfnn").string();
  struct Case {
    std::string arg, first_line;
  };
  for (const Case &c : {Case{"nnue=" + good, "info string network 32 accumulators per view, 2 output buckets \"" + good + "\""},
                        Case{"nnue=" + missing, "info string nnue_load(): no such file \"" + missing + "\""}}) {
    e.restart({qf_test::fixture("epd_standard_mates.epd"), c.arg, "nodes=500", "time=0"});
    const std::vector<std::string> lines = e.read_all();
    EXPECT_EQ(e.wait_exit(), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.first_line);
    EXPECT_EQ(lines.back().rfind("result = ", 0), 0u) << lines.back();
  }
}

// A position and its colour-flipped mirror get the same value, with the
// built-in network; off, "eval" has no such line.
TEST_F(Nnue, EvalLineIsTheSameForTheMirror) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8", "eval"},
       {prefix("=> eval: ")}, qf_test::Skip},
  }));
  // Nothing after the report but "readyok".
  ASSERT_TRUE(run_exchanges(e, {{{"isready"}, {"readyok"}}}));
  ASSERT_TRUE(run_exchanges(e, {{{"setoption name Use NNUE value true", "isready"}, {"readyok"}}}));
  const std::string white = nnue_line();
  ASSERT_TRUE(run_exchanges(e, {
      {{"position fen r2qkb1r/pp2bppp/2n1pn2/2pp4/3P4/2N1PN2/PP2BPPP/R1BQ1RK1 b kq - 0 8", "isready"}, {"readyok"}},
  }));
  EXPECT_EQ(nnue_line(), white);
  EXPECT_EQ(white.rfind("=> nnue: ", 0), 0u) << white;
}

}  // namespace
