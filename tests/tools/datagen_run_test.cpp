// The generator as a user runs it: bad arguments are refused with the usage,
// a tiny run writes whole games, and a run started again on a shard or state
// that was cut or damaged either resumes after its last whole game, giving
// the very shard an unbroken run gives, or refuses with one line and
// touches nothing. In the sanitizer build the program runs under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "datagen/record.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

ToolRun datagen(const std::vector<std::string> &args) { return run_tool(QF_DATAGEN_PATH, args); }

std::string read_file(const fs::path &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

class DatagenRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("datagen-" + std::to_string(getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A tiny run into folder d: a few games of one worker at 200 nodes a move.
  ToolRun tiny(const fs::path &d, const std::string &positions = "60") {
    return datagen({"--out", d.string(), "--positions", positions, "--nodes", "200", "--hash", "1",
                    "--max-plies", "60", "--seed", "3"});
  }
  fs::path dir;
};

TEST_F(DatagenRun, BadArgumentsAreRefusedWithTheUsage) {
  const std::string out = dir.string();
  struct Case {
    std::vector<std::string> args;
    const char *message;
  };
  const Case cases[] = {
      {{"--out", out, "--max-plies", "0"}, "bad value \"0\" for \"--max-plies\""},
      {{"--out", out, "--max-plies", "6"}, "bad value \"6\" for \"--max-plies\""},
      {{"--out", out, "--max-plies", "70000"}, "bad value \"70000\" for \"--max-plies\""},
      {{"--out", out, "--minutes", "nan"}, "bad value \"nan\" for \"--minutes\""},
      {{"--out", out, "--minutes", "inf"}, "bad value \"inf\" for \"--minutes\""},
      {{"--out", out, "--minutes", "-1"}, "bad value \"-1\" for \"--minutes\""},
      {{"--out", out, "--workers", "0"}, "bad value \"0\" for \"--workers\""},
      {{"--out", out, "--workers", "1.5"}, "bad value \"1.5\" for \"--workers\""},
      {{"--out", out, "--positions", "-5"}, "bad value \"-5\" for \"--positions\""},
      {{"--out", out, "--positions", "1e30"}, "bad value \"1e30\" for \"--positions\""},
      {{"--out", out, "--nodes", "0"}, "bad value \"0\" for \"--nodes\""},
      {{"--out", out, "--hash", "0"}, "bad value \"0\" for \"--hash\""},
      {{"--out", out, "--seed", "99999999999999999999"}, "bad value \"99999999999999999999\" for \"--seed\""},
      {{"--out", out, "--colour", "1"}, "unknown argument \"--colour\""},
      {{"--out", out, "--nodes"}, "missing value for \"--nodes\""},
      {{"--positions", "10"}, "--out is needed"},
      {{"--out", out, "--batch", "3"}, "--batch and --games go together"},
      {{"--out", out, "--games", "3"}, "--batch and --games go together"},
      {{"--out", out, "--batch", "0", "--games", "0"}, "bad value \"0\" for \"--games\""},
  };
  for (const Case &c : cases) {
    const ToolRun r = datagen(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.error.find(std::string("datagen: ") + c.message + "\n"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("usage: datagen"), std::string::npos) << r.error;
  }
  EXPECT_FALSE(fs::exists(dir / "shard-00.bin"));
}

// The records of a shard and its state's last line agree, and every record
// reads back as a position.
void expect_whole_shard(const fs::path &d) {
  std::vector<DataRecord> records;
  std::string error;
  ASSERT_TRUE(read_data_file((d / "shard-00.bin").string(), &records, &error)) << error;
  const std::string state = read_file(d / "shard-00.state");
  ASSERT_FALSE(state.empty());
  ASSERT_EQ(state.back(), '\n');
  const std::string last = state.substr(state.rfind('\n', state.size() - 2) + 1);
  unsigned long long games, positions, bytes;
  ASSERT_EQ(sscanf(last.c_str(), "%llu %llu %llu", &games, &positions, &bytes), 3) << last;
  EXPECT_EQ(positions, records.size());
  EXPECT_EQ(bytes, 32 * records.size());
  EXPECT_EQ(size_t(std::count(state.begin(), state.end(), '\n')), games);  // a line a game
}

TEST_F(DatagenRun, ResumesAfterTheLastWholeGame) {
  const fs::path whole = dir / "whole", cut = dir / "cut";
  const ToolRun r = tiny(whole);
  ASSERT_EQ(r.status, 0) << r.error;
  expect_whole_shard(whole);
  const std::string shard = read_file(whole / "shard-00.bin");
  const std::string state = read_file(whole / "shard-00.state");
  ASSERT_GE(state.size(), 12u);
  // Where the games end, from the state's lines: the cut falls in the middle
  // of the second record of a game, whatever games the search plays.
  std::vector<unsigned long long> ends;
  std::istringstream lines(state);
  for (unsigned long long g, p, b; lines >> g >> p >> b;) ends.push_back(p);
  size_t game = 0;
  while (game + 1 < ends.size() && ends[game + 1] - ends[game] < 2) game++;
  ASSERT_LT(game + 1, ends.size()) << "the test needs a game of two records after another game";
  const size_t cut_at = size_t(ends[game] + 1) * 32 + 16;
  // The shard cut there, and then also the state cut inside its last line:
  // each time the run takes up after the last game both still hold whole,
  // and ends with the same shard as the unbroken run.
  for (bool cut_state : {false, true}) {
    fs::create_directories(cut);
    write_file(cut / "shard-00.bin", shard.substr(0, cut_at));
    write_file(cut / "shard-00.state", cut_state ? state.substr(0, state.size() - 3) : state);
    const ToolRun again = tiny(cut);
    ASSERT_EQ(again.status, 0) << again.error;
    EXPECT_NE(again.error.find("resumes after game"), std::string::npos) << again.error;
    EXPECT_NE(again.error.find(", dropping 1 record of a game cut short"), std::string::npos) << again.error;
    EXPECT_TRUE(read_file(cut / "shard-00.bin") == shard) << "cut_state " << cut_state;
    EXPECT_EQ(read_file(cut / "shard-00.state"), state) << "cut_state " << cut_state;
    fs::remove_all(cut);
  }
  // A run asked for more positions goes on from where the last one ended.
  const ToolRun more = tiny(whole, "120");
  ASSERT_EQ(more.status, 0) << more.error;
  expect_whole_shard(whole);
  EXPECT_EQ(read_file(whole / "shard-00.bin").compare(0, shard.size(), shard), 0);
}

// A batch (the cluster's task) plays the games of its numbers: games 1 and 2
// of a run's shard, byte for byte.
TEST_F(DatagenRun, ABatchIsTheGamesOfItsNumbers) {
  const fs::path whole = dir / "whole";
  const ToolRun r = tiny(whole, "150");
  ASSERT_EQ(r.status, 0) << r.error;
  const std::string shard = read_file(whole / "shard-00.bin");
  std::istringstream state(read_file(whole / "shard-00.state"));
  std::vector<unsigned long long> ends;  // bytes after each game
  unsigned long long games, positions, bytes;
  while (state >> games >> positions >> bytes) ends.push_back(bytes);
  ASSERT_GE(ends.size(), 3u) << "the test needs three games";
  const fs::path file = dir / "batch.bin";
  const ToolRun b = datagen({"--batch", "1", "--games", "2", "--out", file.string(), "--nodes", "200",
                             "--hash", "1", "--max-plies", "60", "--seed", "3"});
  ASSERT_EQ(b.status, 0) << b.error;
  EXPECT_TRUE(read_file(file) == shard.substr(ends[0], ends[2] - ends[0]));
}

TEST_F(DatagenRun, StatesItCannotTrustAreRefusedAndNothingIsWritten) {
  const fs::path d = dir / "d";
  const ToolRun r = tiny(d, "20");
  ASSERT_EQ(r.status, 0) << r.error;
  const std::string shard = read_file(d / "shard-00.bin");
  const std::string state = read_file(d / "shard-00.state");
  const std::string records = std::to_string(shard.size() / 32);
  const std::string zeros(shard.size(), '\0');
  struct Case {
    const char *what;
    std::string shard, state;  // the shard's bytes, the state's text ("-": no state file)
    std::string message;
  };
  const Case cases[] = {
      {"bytes that are not 32 a position", shard, "39 3047 999999999\n", "line 1 is not a state this tool writes: \"39 3047 999999999\""},
      {"negative counts", shard, "-1 -5 -32\n", "line 1 is not a state this tool writes: \"-1 -5 -32\""},
      {"garbage", shard, "hello\n", "line 1 is not a state this tool writes: \"hello\""},
      {"games not counted one by one", shard, "1 0 0\n3 0 0\n", "line 2 is not a state this tool writes"},
      {"more games than any run", shard, "99999999999 0 0\n", "line 1 is not a state this tool writes"},
      {"a one-line state beyond the shard", shard, "39 3047 97504\n",
       "holds " + records + " whole records, fewer than the 3047 of game 39 in its state"},
      {"records but no state", shard, "-", "holds " + records + " records but has no state"},
      {"a shard of zeros", zeros, state, "bad record 0"},
  };
  for (const Case &c : cases) {
    fs::remove_all(d);
    fs::create_directories(d);
    write_file(d / "shard-00.bin", c.shard);
    if (c.state != "-") write_file(d / "shard-00.state", c.state);
    const ToolRun again = tiny(d);
    EXPECT_EQ(again.status, 2) << c.what;
    EXPECT_EQ(again.error.rfind("datagen: ", 0), 0u) << c.what << ": " << again.error;
    EXPECT_NE(again.error.find(c.message), std::string::npos) << c.what << ": " << again.error;
    EXPECT_EQ(std::count(again.error.begin(), again.error.end(), '\n'), 1) << c.what << ": " << again.error;
    EXPECT_TRUE(read_file(d / "shard-00.bin") == c.shard) << c.what;
    if (c.state != "-") {
      EXPECT_EQ(read_file(d / "shard-00.state"), c.state) << c.what;
    }
  }
}

}  // namespace
