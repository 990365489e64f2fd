// The generator's records and games: records read back exactly, bad files
// are refused, and a game's records keep only what the generator promises.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "datagen/game.h"
#include "datagen/record.h"
#include "eval/eval.h"

namespace {

std::string temp_path(const char *name) {
  return testing::TempDir() + "/" + name + "-" + std::to_string(getpid());
}

void write_bytes(const std::string &path, const std::string &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Positions of every shape a record must hold: both sides to move, the full
// set of 32 pieces, bare kings, promoted pieces, a long fifty-move count.
struct RecordCase {
  const char *fen;  // castling and en passant as records keep them: none
  int rule50, score, result, ply;
};
const RecordCase RecordCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 0, 35, 1, 0},
    {"rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 2", 0, -32768, -1, 3},
    {"8/8/4k3/8/8/3K4/8/8 w - - 99 151", 99, 0, 0, 300},
    {"7k/QQQQ4/8/8/8/8/4qqqq/K7 b - - 7 60", 7, 32767, 1, 119},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 12 40", 12, -1234, -1, 78},
};

TEST(DataRecord, ReadBackExactly) {
  init_tables();
  auto b = std::make_unique<Board>();
  std::vector<DataRecord> written;
  for (const RecordCase &c : RecordCases) {
    ASSERT_TRUE(load_fen(b.get(), c.fen)) << c.fen;
    b->st->rule50 = c.rule50;  // load_fen reads four fields only
    written.push_back(make_record(b.get(), c.score, c.result, c.ply));
  }
  const std::string path = temp_path("records");
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(write_records(f, {}));  // a game that gave no records: nothing written
  ASSERT_TRUE(write_records(f, written));
  fclose(f);
  std::vector<DataRecord> read;
  std::string error;
  ASSERT_TRUE(read_data_file(path, &read, &error)) << error;
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); i++) {
    const RecordCase &c = RecordCases[i];
    EXPECT_EQ(record_fen(read[i]), c.fen);
    EXPECT_EQ(read[i].score, c.score) << c.fen;
    EXPECT_EQ(read[i].result, c.result) << c.fen;
    EXPECT_EQ(read[i].ply, c.ply) << c.fen;
    EXPECT_EQ(std::memcmp(&read[i], &written[i], sizeof(DataRecord)), 0) << c.fen;
  }
  unlink(path.c_str());
}

TEST(DataRecord, BadFilesAreRefused) {
  init_tables();
  auto b = std::make_unique<Board>();
  ASSERT_TRUE(load_fen(b.get(), RecordCases[0].fen));
  const DataRecord good = make_record(b.get(), 10, 0, 0);
  std::string bytes(reinterpret_cast<const char *>(&good), sizeof good);
  struct Case {
    const char *what;
    std::string bytes, message;
  };
  std::string two_white_kings = bytes, bad_code = bytes, bad_result = bytes;
  two_white_kings[8 + 14] = char(0x55);  // the last four pieces all White kings
  bad_code[8] = char(0x07);              // kind 7
  bad_result[26] = 2;
  const Case cases[] = {
      {"half a record", bytes + bytes.substr(0, 16), "not a whole number of records"},
      {"two white kings", bytes + two_white_kings, "bad record 1"},
      {"a kind beyond the king", bad_code, "bad record 0"},
      {"a result beyond a win", bad_result, "bad record 0"},
  };
  const std::string path = temp_path("bad-records");
  for (const Case &c : cases) {
    write_bytes(path, c.bytes);
    std::vector<DataRecord> read;
    std::string error;
    EXPECT_FALSE(read_data_file(path, &read, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  unlink(path.c_str());
  // A missing file, a folder and a FIFO (which would block a reader that
  // waited for its writer) are refused at once.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::pair<std::string, const char *> files[] = {
      {path + "-missing", "cannot read"}, {testing::TempDir(), "not a regular file"}, {path, "not a regular file"}};
  for (const auto &[file, message] : files) {
    std::vector<DataRecord> read;
    std::string error;
    EXPECT_FALSE(read_data_file(file, &read, &error)) << file;
    EXPECT_NE(error.find(message), std::string::npos) << file << ": " << error;
  }
  unlink(path.c_str());
}

// Every record of a game is a position the game reached, not in check,
// recorded once, with the game's result for its side to move.
void expect_game_records(const DataGame &g, const char *what) {
  auto b = std::make_unique<Board>();
  std::set<std::string> seen;
  int last_ply = -1;
  for (const DataRecord &r : g.records) {
    const std::string fen = record_fen(r);
    ASSERT_TRUE(load_fen(b.get(), fen.c_str())) << what << ": " << fen;
    EXPECT_EQ(b->st->checkers, 0u) << what << ": " << fen;
    EXPECT_TRUE(seen.insert(fen.substr(0, fen.find(" - - "))).second) << what << ": " << fen;
    EXPECT_GT(int(r.ply), last_ply) << what;
    last_ply = r.ply;
    EXPECT_EQ(r.result, (r.flags & 1) ? -g.white_result : g.white_result) << what << ": " << fen;
    EXPECT_LT(std::abs(r.score), 20000) << what << ": " << fen;
  }
}

// With the specified evaluation and with the built-in network, as for a
// network's next generation.
TEST(DataGame, RecordsKeepWhatTheGeneratorPromises) {
  init_tables();
  for (const char *net : {static_cast<const char *>(nullptr), ""}) {
    ASSERT_TRUE(init_data_search(4, net));
    DataGameSettings s;
    s.nodes = 400;
    for (int index : {0, 1}) {
      const DataGame g = play_data_game(index, s);
      if (g.dropped) continue;
      EXPECT_FALSE(g.records.empty());
      EXPECT_LE(int(g.records.size()), g.plies);
      expect_game_records(g, net ? "network" : "specified evaluation");
    }
  }
  ASSERT_TRUE(init_data_search(4));
}

TEST(DataGame, AdjudicationEndsTheGameAndKeepsItsResult) {
  init_tables();
  ASSERT_TRUE(init_data_search(4));
  DataGameSettings s;
  s.nodes = 400;
  s.opening_limit = 100000;
  // Every score counts as drawn from the first search on: three searches, then the end.
  s.draw_from = 0;
  s.draw_score = 100000;
  s.draw_plies = 3;
  DataGame g = play_data_game(2, s);
  EXPECT_TRUE(g.adjudicated);
  EXPECT_EQ(g.white_result, 0);
  EXPECT_LE(g.records.size(), 3u);
  EXPECT_EQ(g.plies, 6 + 2);  // six opening plies, and the third search's move is not played
  expect_game_records(g, "a drawn game");
  // A win: every score at least 0 is winning for the side it favours, once
  // both sides have agreed for two plies.
  s = DataGameSettings{};
  s.nodes = 400;
  s.opening_limit = 100000;
  s.win_score = 0;
  s.win_plies = 2;
  g = play_data_game(3, s);
  EXPECT_TRUE(g.adjudicated);
  EXPECT_NE(g.white_result, 0);
  expect_game_records(g, "a won game");
}

}  // namespace
