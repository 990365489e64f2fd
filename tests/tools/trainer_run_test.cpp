// The trainer as a user runs it: numbers it cannot train with are refused
// with the usage, and an output it cannot write or data it cannot read is
// refused before any training, leaving an existing output as it was and no
// new one behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datagen/game.h"
#include "eval/eval.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the trainer program as a child process and judges it by its exit status, its two output
// streams and the files it leaves. The fixture plays a few short games inside the test process,
// writes their records to one data file in a scratch folder, and args() builds a small command
// line around that file. Each test then varies this line or replaces it. Status 2 stands for a
// refusal and 0 for a finished training.
ToolRun trainer(const std::vector<std::string> &args) { return run_tool(QF_TRAINER_PATH, args); }

class TrainerRun : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::path(testing::TempDir()) / ("trainer-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A few games' records: enough to train on, as the refusals must come
    // before training would start.
    init_tables();
    // A fatal failure in SetUp makes GoogleTest skip the test body, while TearDown still removes
    // the folder.
    ASSERT_TRUE(init_data_search(4));
    DataGameSettings s;
    s.nodes = 200;
    std::vector<DataRecord> records;
    // Games are kept whole, so the count may pass 100; the second bound ends the loop after 20
    // games however few records they give.
    for (int game = 0; records.size() < 100 && game < 20; game++) {
      const DataGame g = play_data_game(game, s);
      records.insert(records.end(), g.records.begin(), g.records.end());
    }
    data = (dir / "data.bin").string();
    FILE *f = fopen(data.c_str(), "wb");
    // The null check comes first, so a failed fopen never reaches write_records.
    ASSERT_TRUE(f && write_records(f, records));
    // Closing flushes the buffered records, which the trainer, a separate process, must find in
    // the file.
    fclose(f);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The tiny run's arguments, then more.
  std::vector<std::string> args(const std::string &out, std::vector<std::string> more = {}) {
    std::vector<std::string> a = {"--data", data, "--out", out, "--hidden", "32", "--buckets", "2",
                                  "--epochs", "1", "--threads", "1"};
    // The extras go last, so an option may appear twice: with "--hidden", "512" added, the line
    // holds 32 and then 512, and the expected message names 512. It also leaves a lone "--epochs"
    // at the very end, without a value.
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  fs::path dir;
  std::string data;
};

TEST_F(TrainerRun, BadNumbersAreRefusedWithTheUsage) {
  const std::string out = (dir / "net.qfnn").string();
  struct Case {
    std::vector<std::string> more;
    const char *message;
  };
  const Case cases[] = {
      {{"--lr", "nan"}, "bad value \"nan\" for \"--lr\""},
      {{"--lr", "1e308"}, "bad value \"1e308\" for \"--lr\""},
      {{"--lr", "0"}, "bad value \"0\" for \"--lr\""},
      {{"--lr", "-1"}, "bad value \"-1\" for \"--lr\""},
      {{"--score-weight", "nan"}, "bad value \"nan\" for \"--score-weight\""},
      {{"--score-weight", "1.5"}, "bad value \"1.5\" for \"--score-weight\""},
      {{"--validation", "1"}, "bad value \"1\" for \"--validation\""},
      {{"--validation", "inf"}, "bad value \"inf\" for \"--validation\""},
      {{"--fit-scale", "7"}, "bad value \"7\" for \"--fit-scale\""},
      {{"--hidden", "48"}, "bad value \"48\" for \"--hidden\""},
      {{"--buckets", "9"}, "bad value \"9\" for \"--buckets\""},
      {{"--epochs", "2.5"}, "bad value \"2.5\" for \"--epochs\""},
      {{"--batch", "1e9"}, "bad value \"1e9\" for \"--batch\""},
      {{"--threads", "0"}, "bad value \"0\" for \"--threads\""},
      {{"--seed", "-3"}, "bad value \"-3\" for \"--seed\""},
      {{"--king-buckets", "3"}, "bad value \"3\" for \"--king-buckets\""},
      {{"--king-buckets", "8", "--hidden", "512"}, "8 king buckets take at most 256 accumulators, not 512"},
      {{"--king-buckets", "5", "--hidden", "512"}, "5 king buckets take at most 384 accumulators, not 512"},
      {{"--factorise", "1"}, "--factorise 1 needs --king-buckets"},
      {{"--factorise", "2", "--king-buckets", "8"}, "bad value \"2\" for \"--factorise\""},
      {{"--lr-end", "1.5"}, "bad value \"1.5\" for \"--lr-end\""},
      {{"--lr-schedule", "step"}, "bad value \"step\" for \"--lr-schedule\""},
      {{"--rate", "1"}, "unknown argument \"--rate\""},
      {{"--epochs"}, "missing value for \"--epochs\""},
  };
  for (const Case &c : cases) {
    const ToolRun r = trainer(args(out, c.more));
    EXPECT_EQ(r.status, 2) << c.message;
    // rfind from position 0 can match only at the start, so the message must be the first line,
    // before the usage.
    EXPECT_EQ(r.error.rfind(std::string("trainer: ") + c.message + "\n", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("usage: trainer"), std::string::npos) << r.error;
    EXPECT_EQ(r.output, "") << c.message;
  }
  // All the cases share this output path, so one check after the loop covers them all.
  EXPECT_FALSE(fs::exists(out));
  const ToolRun none = trainer({"--out", out});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.error.rfind("trainer: --data and --out are needed\n", 0), 0u) << none.error;
}

TEST_F(TrainerRun, WhatCannotBeWrittenOrReadIsRefusedBeforeTraining) {
  const std::string fifo = (dir / "fifo").string(), kept = (dir / "kept.qfnn").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // first run.
  std::ofstream(kept) << "an older network";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {args((dir / "no-folder/net.qfnn").string()), "cannot write \"" + (dir / "no-folder/net.qfnn").string() + "\""},
      {args(dir.string()), "cannot write \"" + dir.string() + "\""},
      {args("/dev/full"), "not a regular file to write \"/dev/full\""},
      {args(fifo), "cannot write \"" + fifo + "\""},  // no reader: its open would wait for one
      {{"--data", fifo, "--out", kept}, "not a regular file \"" + fifo + "\""},
      {{"--data", dir.string(), "--out", kept}, "no training or no validation positions"},  // no shards
      {{"--data", fifo, "--out", (dir / "new.qfnn").string()}, "not a regular file \"" + fifo + "\""},
  };
  for (const Case &c : cases) {
    const ToolRun r = trainer(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    // The whole text is compared: one line, with no usage after it.
    EXPECT_EQ(r.error, "trainer: " + c.message + "\n");
    EXPECT_EQ(r.output.find("epoch"), std::string::npos) << r.output;
  }
  std::ifstream in(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older network");
  EXPECT_FALSE(fs::exists(dir / "new.qfnn"));
  // The same data and settings, written where it can be: it trains.
  const ToolRun ok = trainer(args(kept));
  EXPECT_EQ(ok.status, 0) << ok.error;
  EXPECT_NE(ok.output.find("wrote " + kept), std::string::npos) << ok.output;
  // With 32 from --hidden and 2 from --buckets: 36 + 49152 + 64 + 256 + 8 + 4 = 49520 bytes.
  EXPECT_EQ(fs::file_size(kept), size_t(36 + 2 * 768 * 32 + 2 * 32 + 4 * 2 * 32 + 4 * 2 + 4));
}

// With king buckets it writes a version 2 file, which it has checked
// against its model as the engine loads it (status 0).
TEST_F(TrainerRun, KingBucketsWriteAVersionTwoFile) {
  const std::string out = (dir / "kings.qfnn").string();
  const ToolRun r = trainer(args(out, {"--king-buckets", "4"}));
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_NE(r.output.find("wrote " + out), std::string::npos) << r.output;
  // Only the 768 term grows with the 4 king buckets, and the fixed start is 72 instead of 36: 72 +
  // 196608 + 64 + 256 + 8 + 4 = 197012 bytes.
  EXPECT_EQ(fs::file_size(out), size_t(72 + 2 * 768 * 4 * 32 + 2 * 32 + 4 * 2 * 32 + 4 * 2 + 4));
}

}  // namespace
