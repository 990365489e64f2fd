// What a search answers with, and when, as analysis interfaces and bots see
// it: the move played is the first move of the line shown first, every
// answer has a score line before it, and a "go" without a limit waits for
// "stop" at every playing level.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/types.h"
#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::prefix;

class Answer : public qf_test::EngineTest {};

// The score lines' shape at the defaults: the line number, the depth, then
// the first move of the line.
const std::regex ScoreLine("info (multipv ([0-9]+) )?score (cp|mate) -?[0-9]+ depth ([0-9]+) nodes [0-9]+ "
                           "time [0-9]+ pv ?([a-h][1-8][a-h][1-8][nbrq]?)?.*");

// In analysis mode: the depth, the line number, then the first move.
const std::regex AnalysisLine("info depth ([0-9]+) seldepth [0-9]+ multipv ([0-9]+) score .* pv "
                              "([a-h][1-8][a-h][1-8][nbrq]?).*");

// What one search wrote up to its "bestmove".
struct Reply {
  int score_lines = 0;
  int depth_one_lines = 0;
  std::string last_first_line;  // first move of the last line numbered 1 (or unnumbered)
  std::string bestmove;
  std::vector<std::string> lines;
};

// Reads to "bestmove"; earlier lines of the same search may be given.
Reply read_answer(EngineProcess &e, std::vector<std::string> earlier = {}) {
  Reply a;
  a.lines = std::move(earlier);
  std::vector<std::string> rest;
  EXPECT_TRUE(e.read_until(prefix("bestmove "), &rest)) << e.recent();
  a.lines.insert(a.lines.end(), rest.begin(), rest.end());
  for (const std::string &l : a.lines) {
    std::smatch m;
    if (std::regex_match(l, m, AnalysisLine)) {
      a.score_lines++;
      if (m[1] == "1") a.depth_one_lines++;
      if (m[2] == "1") a.last_first_line = m[3];
      continue;
    }
    if (!std::regex_match(l, m, ScoreLine)) continue;
    a.score_lines++;
    if (m[4] == "1") a.depth_one_lines++;
    if (!m[2].matched || m[2] == "1") a.last_first_line = m[5];
  }
  if (!a.lines.empty()) {
    const std::string &b = a.lines.back();
    a.bestmove = b.substr(9, b.find(' ', 9) == std::string::npos ? std::string::npos : b.find(' ', 9) - 9);
  }
  return a;
}

std::string dump(const Reply &a) {
  std::string s;
  for (const std::string &l : a.lines) s += "\n  " + l;
  return s;
}

// A level's own budget and depth are no limits the interface set: a bare
// "go" (or "go infinite") still answers only after "stop", a pondering one
// after its "ponderhit" (by itself then, with a clock), and a "go" with a
// limit answers by itself; the same for a Skill Level and a rating, and the
// limit given holds (no deeper iteration, no more nodes).
TEST_F(Answer, LevelsKeepToTheLimitsOfTheGoLine) {
  const std::string skill = "setoption name UCI_LimitStrength value false\nsetoption name Skill Level value ";
  const std::string elo = "setoption name Skill Level value 20\nsetoption name UCI_LimitStrength value "
                          "true\nsetoption name UCI_Elo value ";
  struct LevelCase {
    std::string level;
    const char *go;
    const char *release;  // what the answer waits for; null: none
    int max_depth;        // 0: not checked
    unsigned long long max_nodes;
  };
  const LevelCase cases[] = {
      {skill + "0", "go", "stop", 0, 0},
      {skill + "0", "go infinite", "stop", 0, 0},
      {skill + "10", "go", "stop", 0, 0},
      {skill + "0", "go depth 3", nullptr, 3, 0},
      {skill + "0", "go nodes 5000", nullptr, 0, 5000},
      {skill + "0", "go movetime 100", nullptr, 0, 0},
      {skill + "0", "go wtime 2000 btime 2000", nullptr, 0, 0},
      {skill + "5", "go mate 2", nullptr, 0, 0},
      {skill + "5", "go ponder wtime 2000 btime 2000", "ponderhit", 0, 0},
      {skill + "20", "go depth 4", nullptr, 4, 0},
      {elo + "400", "go", "stop", 0, 0},
      {elo + "400", "go infinite", "stop", 0, 0},
      {elo + "2150", "go", "stop", 0, 0},
      {elo + "2150", "go ponder", "stop", 0, 0},
      {elo + "1500", "go movetime 100", nullptr, 0, 1024},
      {elo + "2150", "go depth 2", nullptr, 2, 0},
      {elo + "2150", "go nodes 300", nullptr, 0, 300},  // below 1024: the finer check
      {elo + "1800", "go nodes 1000000 wtime 60000 btime 60000", nullptr, 0, 40000},
      {elo + "900", "go mate 3 movetime 100", nullptr, 0, 0},
  };
  static const std::regex counts(" depth ([0-9]+) nodes ([0-9]+) ");
  e.send("setoption name Verbose value false");
  for (const LevelCase &c : cases) {
    SCOPED_TRACE(c.level + ", " + c.go);
    e.send(c.level);
    e.send("position startpos moves e2e4");
    // Well past the level's own search, which takes a few milliseconds.
    e.send(c.go, c.release ? 300 : 0);
    std::vector<std::string> seen;
    if (c.release) {
      // No answer yet, and input is still served.
      e.send("isready");
      ASSERT_TRUE(e.read_until("readyok", &seen));
      for (const std::string &l : seen) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "answered before " << c.release;
      seen.pop_back();
      e.send(c.release);
    }
    Reply a = read_answer(e, seen);
    EXPECT_GT(a.score_lines, 0) << dump(a);
    EXPECT_TRUE(std::regex_match(a.bestmove, std::regex("[a-h][1-8][a-h][1-8]"))) << dump(a);
    for (const std::string &l : a.lines) {
      std::smatch m;
      if (!std::regex_search(l, m, counts)) continue;
      if (c.max_depth) {
        EXPECT_LE(std::stoi(m[1]), c.max_depth) << l;
      }
      if (c.max_nodes) {
        EXPECT_LE(std::stoull(m[2]), c.max_nodes) << l;
      }
    }
  }
}

// The positions of the exchanges that found the faults: the queen mates on
// f7 at once; the rook mates on the back rank; the opening; a position of
// many captures.
const char *const QueenMates = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
const char *const BackRank = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Several lines, a search cut short by its limit: "bestmove" is the first
// move of the last line 1 written (a depth cut short after its first line
// found another best move shows that line first), and depth 1 is complete
// and written, all its lines, even when the helpers use up a node budget
// before the main thread has finished it.
TEST_F(Answer, CutMultiPVSearchesPlayTheLineTheyShowFirst) {
  struct CutCase {
    int threads, multipv;
    const char *fen;
    const char *go;
    const char *must_play;  // when the position has one right answer
  };
  const CutCase cases[] = {
      {1, 4, QueenMates, "go nodes 30000", "h5f7"},
      {1, 4, QueenMates, "go movetime 150", "h5f7"},
      {1, 4, QueenMates, "go nodes 30000 searchmoves h5h4 h5f7 c4f7 h5e2 h5f3", "h5f7"},
      {1, 7, BackRank, "go nodes 30000", "d1d8"},
      {1, 3, BackRank, "go nodes 5000", "d1d8"},
      {1, 5, Kiwipete, "go nodes 120000", nullptr},
      {1, 2, StartFen, "go nodes 30000", nullptr},
      {1, 7, StartFen, "go movetime 40", nullptr},
      {4, 4, QueenMates, "go nodes 30000", "h5f7"},
      {4, 7, BackRank, "go nodes 30000", "d1d8"},
      {4, 7, BackRank, "go movetime 150", "d1d8"},
      {4, 7, BackRank, "go movetime 150", "d1d8"},
      {4, 7, BackRank, "go movetime 150", "d1d8"},
      {4, 2, Kiwipete, "go nodes 30000", nullptr},
      {4, 3, Kiwipete, "go nodes 30000", nullptr},
      {4, 5, Kiwipete, "go nodes 30000", nullptr},
      {4, 5, StartFen, "go nodes 30000", nullptr},
      {4, 4, StartFen, "go movetime 40", nullptr},
      {4, 4, Kiwipete, "go nodes 1", nullptr},
  };
  e.send("setoption name Verbose value false");
  for (const CutCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, MultiPV " + std::to_string(c.multipv) + ", " +
                 c.fen + ", " + c.go);
    e.send_lines({"setoption name Threads value " + std::to_string(c.threads),
                  "setoption name MultiPV value " + std::to_string(c.multipv), "ucinewgame",
                  std::string("position fen ") + c.fen, c.go});
    Reply a = read_answer(e);
    EXPECT_GT(a.score_lines, 0) << "no score before bestmove" << dump(a);
    if (a.score_lines == 0) continue;
    EXPECT_EQ(a.bestmove, a.last_first_line) << dump(a);
    if (c.must_play) {
      EXPECT_EQ(a.bestmove, c.must_play) << dump(a);
    }
    // Every line of depth 1: each position has more legal moves than lines,
    // and searchmoves gives five.
    EXPECT_EQ(a.depth_one_lines, c.multipv) << dump(a);
  }
}

// Below full strength a level plays one of the last whole depth's lines and
// shows it as line 1 just before "bestmove", whatever the search was doing
// when its budget ran out. A king and pawn ending scores every move alike, so
// the level often plays another line than the best; analysis mode once showed
// the table's line from the root there, which names the best move instead.
// The choice is random: each case is stopped at several node counts.
TEST_F(Answer, SkillLevelPlaysTheLineItShowsFirst) {
  struct LevelCase {
    int multipv;
    const char *level;
    bool analyse;
    const char *position;
  };
  const char *const PawnEnding = "fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";
  const char *const RookEnding = "fen 8/8/8/8/8/2k5/8/K2R4 w - - 0 1 moves d1d7";
  const LevelCase cases[] = {
      {4, "19", true, PawnEnding},  {2, "17", true, PawnEnding},  {1, "10", true, PawnEnding},
      {3, "5", true, RookEnding},   {4, "19", false, PawnEnding}, {2, "10", false, RookEnding},
      {4, "0", true, PawnEnding},   {4, "20", true, PawnEnding},
  };
  e.send("setoption name Verbose value false");
  for (const LevelCase &c : cases) {
    e.send_lines({"setoption name MultiPV value " + std::to_string(c.multipv),
                  std::string("setoption name Skill Level value ") + c.level,
                  std::string("setoption name UCI_AnalyseMode value ") + (c.analyse ? "true" : "false")});
    for (int nodes = 300; nodes <= 6000; nodes += 300) {
      SCOPED_TRACE("MultiPV " + std::to_string(c.multipv) + ", Skill Level " + c.level +
                   (c.analyse ? ", analysis mode, " : ", ") + c.position + ", go nodes " + std::to_string(nodes));
      e.send_lines({"setoption name Clear Hash", std::string("position ") + c.position, "go nodes " + std::to_string(nodes)});
      Reply a = read_answer(e);
      ASSERT_GT(a.score_lines, 0) << dump(a);
      EXPECT_EQ(a.bestmove, a.last_first_line) << dump(a);
    }
  }
}

// Helper threads store their own best moves for the root as they search:
// the line of the move the main thread plays is shown from that move, not
// from the table's best. Four threads, one line, node budgets that end the
// search within its first depths, each from an empty table.
TEST_F(Answer, HelperThreadsDoNotRenameTheLineShown) {
  e.send_lines({"setoption name Verbose value false", "setoption name Threads value 4"});
  for (int nodes = 2000; nodes <= 16000; nodes += 350) {
    SCOPED_TRACE(std::string("position fen ") + Kiwipete + ", go nodes " + std::to_string(nodes));
    e.send_lines({"setoption name Clear Hash", std::string("position fen ") + Kiwipete,
                  "go nodes " + std::to_string(nodes)});
    Reply a = read_answer(e);
    ASSERT_GT(a.score_lines, 0) << dump(a);
    EXPECT_EQ(a.bestmove, a.last_first_line) << dump(a);
  }
}

}  // namespace
