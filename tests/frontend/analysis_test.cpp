// The commands an analysis interface or a bot uses beyond a plain "go":
// several lines (MultiPV), a restricted root (searchmoves), a mate search
// (go mate) and weaker play (Skill Level), driven through pipes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/commands.h"
#include "movegen/movegen.h"
#include "search/wdl.h"
#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::prefix;

// One score line taken apart.
struct ScoreLine {
  int multipv = 0;  // 0 when the line has none
  std::string unit;  // "cp" or "mate"
  int score = 0, depth = 0;
  std::vector<std::string> pv;
};

bool parse_score_line(const std::string &line, ScoreLine *out) {
  static const std::regex re(
      "info (multipv ([0-9]+) )?score (cp|mate) (-?[0-9]+) depth ([0-9]+) nodes [0-9]+ time [0-9]+ "
      "pv((?: [a-h][1-8][a-h][1-8][nbrq]?)*)");
  std::smatch m;
  if (!std::regex_match(line, m, re)) return false;
  out->multipv = m[2].matched ? std::stoi(m[2]) : 0;
  out->unit = m[3];
  out->score = std::stoi(m[4]);
  out->depth = std::stoi(m[5]);
  out->pv.clear();
  std::string rest = m[6];
  for (size_t at = 1; at < rest.size(); at = rest.find(' ', at) + 1) {
    out->pv.push_back(rest.substr(at, rest.find(' ', at) - at));
    if (rest.find(' ', at) == std::string::npos) break;
  }
  return true;
}

// Sends the lines, reads to "bestmove" and returns the score lines before it
// (a line that looks like one but does not parse fails the test).
std::vector<ScoreLine> search(EngineProcess &e, const std::vector<std::string> &lines,
                              std::string *bestmove) {
  e.send_lines(lines);
  std::vector<std::string> seen;
  EXPECT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
  std::vector<ScoreLine> out;
  for (const std::string &l : seen) {
    if (l.find("score") == std::string::npos) continue;
    ScoreLine s;
    EXPECT_TRUE(parse_score_line(l, &s)) << l;
    out.push_back(s);
  }
  *bestmove = seen.empty() ? "" : seen.back().substr(9, seen.back().find(' ', 9) - 9);
  return out;
}

// The board after the moves, played in turn from the position of a
// "position" argument line; null when one of them cannot be played.
std::unique_ptr<Board> board_after(const std::string &position, const std::vector<std::string> &moves) {
  auto b = std::make_unique<Board>();
  std::string fen = position.rfind("fen ", 0) == 0 ? position.substr(4) : StartFen;
  if (!load_fen(b.get(), fen.c_str())) return nullptr;
  for (const std::string &m : moves) {
    keep_stack_room(b.get(), 8);
    if (!play_move_text(b.get(), m.c_str())) return nullptr;
  }
  return b;
}

// Whether the moves can be played in turn from the position.
bool legal_line(const std::string &position, const std::vector<std::string> &moves) {
  return board_after(position, moves) != nullptr;
}

class Analysis : public qf_test::EngineTest {
 protected:
  static void SetUpTestSuite() { init_tables(); }
};

// Every depth has its k lines, numbered 1..k, best first, each with another
// legal first move; bestmove is line 1 of the last depth. With fewer legal
// moves than k, there are as many lines as moves.
TEST_F(Analysis, MultiPVGivesDifferentLegalRootMovesBestFirst) {
  struct {
    const char *position;
    int multipv, depth, lines;
  } cases[] = {
      {"startpos", 3, 6, 3},
      {"fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 4, 5, 4},
      {"fen k7/8/8/8/8/8/8/K1r5 w - -", 5, 4, 2},  // Ka2 and Kb2 only
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_TRUE(fresh_engine());
    std::string best;
    auto lines = search(e, {"setoption name Verbose value false",
                            "setoption name MultiPV value " + std::to_string(c.multipv),
                            std::string("position ") + c.position, "go depth " + std::to_string(c.depth)},
                        &best);
    ASSERT_EQ(lines.size(), size_t(c.depth * c.lines));
    for (int d = 1; d <= c.depth; d++) {
      std::set<std::string> firsts;
      for (int i = 0; i < c.lines; i++) {
        const ScoreLine &l = lines[size_t((d - 1) * c.lines + i)];
        EXPECT_EQ(l.depth, d);
        EXPECT_EQ(l.multipv, i + 1);
        ASSERT_FALSE(l.pv.empty()) << "depth " << d << " line " << i + 1;
        EXPECT_TRUE(legal_line(c.position, l.pv)) << l.pv[0];
        firsts.insert(l.pv[0]);
        if (i > 0) {
          EXPECT_LE(l.score, lines[size_t((d - 1) * c.lines + i - 1)].score);
        }
      }
      EXPECT_EQ(firsts.size(), size_t(c.lines)) << "depth " << d;
    }
    EXPECT_EQ(best, lines.back().pv.empty() ? "" : lines[lines.size() - c.lines].pv[0]);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// The queen on d5 hangs, but only the king may move: the reply and every
// line keep to the list, and a move that is not legal is named.
TEST_F(Analysis, SearchmovesKeepsToTheListWhenTheBestMoveIsOutside) {
  const std::string position = "fen 4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1";
  std::string best;
  auto free_lines = search(e, {"setoption name Verbose value false", "position " + position, "go depth 6"},
                           &best);
  ASSERT_EQ(best, "d1d5") << "the fixture's best move";
  e.send("go depth 6 searchmoves e1e2 d1d8 e1f2 d1d2");
  ASSERT_TRUE(e.expect_line("info string searchmoves_of(): not a legal move here \"d1d8\""));
  auto lines = search(e, {}, &best);
  ASSERT_EQ(lines.size(), 6u);
  const std::set<std::string> allowed = {"e1e2", "e1f2", "d1d2"};
  EXPECT_EQ(allowed.count(best), 1u) << best;
  for (const ScoreLine &l : lines) {
    ASSERT_FALSE(l.pv.empty());
    EXPECT_EQ(allowed.count(l.pv[0]), 1u) << l.pv[0];
    EXPECT_TRUE(legal_line(position, l.pv));
  }
  // With MultiPV the lines are the allowed moves' only.
  lines = search(e, {"setoption name MultiPV value 5", "go depth 3 searchmoves e1f2 e1e2"}, &best);
  ASSERT_EQ(lines.size(), 6u);
  for (const ScoreLine &l : lines) EXPECT_TRUE(l.pv[0] == "e1f2" || l.pv[0] == "e1e2") << l.pv[0];
  // The next search is free again.
  search(e, {"setoption name MultiPV value 1", "go depth 4"}, &best);
  EXPECT_EQ(best, "d1d5");
}

// "go mate N" ends by itself once a mate in N or fewer is proven; not
// found, the search goes on to its other limits.
TEST_F(Analysis, MateSearchEndsOnTheMate) {
  const std::string mate_in_2 = "fen k7/8/2K5/8/8/8/8/7R w - - 0 1";
  struct {
    std::string position;
    const char *go;
    const char *last_score;  // unit and value of the last score line
    int last_depth;          // 0: below the depth cap, not fixed
  } cases[] = {
      {mate_in_2, "go mate 2", "mate 2", 0},
      {mate_in_2, "go mate 5", "mate 2", 0},
      {mate_in_2, "go mate 1 depth 7", "mate 2", 7},  // a mate in 2 is not what was asked
      {"startpos", "go mate 2 depth 3", "cp", 3},     // no mate: the depth limit holds
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.go);
    std::string best;
    auto lines = search(e, {"setoption name Verbose value false", "position " + c.position, c.go}, &best);
    ASSERT_FALSE(lines.empty());
    const ScoreLine &last = lines.back();
    std::string score = last.unit == "cp" ? "cp" : last.unit + " " + std::to_string(last.score);
    EXPECT_EQ(score, c.last_score);
    if (c.last_depth) {
      EXPECT_EQ(last.depth, c.last_depth);
    } else {
      EXPECT_LT(last.depth, 20);
    }
    EXPECT_TRUE(legal_line(c.position, {best})) << best;
  }
}

// The weakest levels answer within their clock with legal moves, over a few
// moves of a game from the opening and from a position full of captures
// near and far, and their lines come from several root moves.
TEST_F(Analysis, WeakLevelsPlayLegalMovesInTime) {
  struct {
    const char *level;
    std::string position;
  } cases[] = {
      {"setoption name Skill Level value 0", "startpos"},
      {"setoption name UCI_Elo value 400\nsetoption name UCI_LimitStrength value true", "startpos"},
      {"setoption name UCI_Elo value 700", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
  };
  e.send("setoption name Verbose value false");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.level);
    e.send(c.level);
    std::vector<std::string> moves;
    std::set<std::string> firsts;
    for (int ply = 0; ply < 8; ply++) {
      std::string line = "position " + c.position;
      if (!moves.empty()) line += " moves";
      for (const std::string &m : moves) line += " " + m;
      auto start = std::chrono::steady_clock::now();
      std::string best;
      auto lines = search(e, {line, "go wtime 1000 btime 1000 winc 10 binc 10"}, &best);
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                      start).count();
      EXPECT_LT(ms, 1000) << "over its clock at ply " << ply;
      moves.push_back(best);
      ASSERT_TRUE(legal_line(c.position, moves)) << best << " at ply " << ply;
      for (const ScoreLine &l : lines)
        if (!l.pv.empty()) firsts.insert(l.pv[0]);
    }
    EXPECT_GT(firsts.size(), 8u) << "lines of one root move each";
  }
}

// Whether the moves, played in turn from the position, end in checkmate.
bool ends_in_mate(const std::string &position, const std::vector<std::string> &moves) {
  auto b = board_after(position, moves);
  move list[MAX_MOVES];
  return b && b->st->checkers && gen_moves(b.get(), list) == list;
}

// With UCI_AnalyseMode every score line carries seldepth, a line number,
// nps and hashfull, and the search's own line: legal, as long as the depth
// (a mate: down to the checkmate); the last line before "bestmove" is the
// search's totals, and bestmove is the first move of the last line 1.
TEST_F(Analysis, AnalysisModeLinesCarryEveryFieldAndTheSearchsOwnLine) {
  struct {
    std::string position;
    int multipv, depth;
    bool mate;
  } cases[] = {
      {"fen r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13", 1, 12, false},
      {"fen r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13", 3, 9, false},
      {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 1, 8, true},
  };
  static const std::regex score_re(
      "info depth ([0-9]+) seldepth ([0-9]+) multipv ([0-9]+) score (cp|mate) (-?[0-9]+)"
      "( lowerbound| upperbound)? nodes ([0-9]+) nps [0-9]+ hashfull ([0-9]+) time [0-9]+ "
      "pv((?: [a-h][1-8][a-h][1-8][nbrq]?)+)");
  static const std::regex totals_re(
      "info depth ([0-9]+) seldepth ([0-9]+) nodes ([0-9]+) nps [0-9]+ hashfull ([0-9]+) time [0-9]+");
  for (const auto &c : cases) {
    ASSERT_TRUE(fresh_engine());
    e.send_lines({"setoption name Verbose value false", "setoption name UCI_AnalyseMode value true",
                  "setoption name MultiPV value " + std::to_string(c.multipv), "position " + c.position,
                  "go depth " + std::to_string(c.depth)});
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
    ASSERT_GE(seen.size(), 3u);
    std::vector<std::string> first_line, last_pv;
    int last_depth = 0, lines = 0;
    unsigned long long last_nodes = 0;
    for (size_t i = 0; i + 2 < seen.size(); i++) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(seen[i], m, score_re)) << seen[i];
      int depth = std::stoi(m[1]), number = std::stoi(m[3]);
      EXPECT_GE(std::stoi(m[2]), depth) << seen[i];
      EXPECT_LE(std::stoi(m[8]), 1000) << seen[i];
      std::vector<std::string> pv;
      std::string rest = m[9];
      for (size_t at = 1; at < rest.size(); at = rest.find(' ', at) + 1) {
        pv.push_back(rest.substr(at, rest.find(' ', at) - at));
        if (rest.find(' ', at) == std::string::npos) break;
      }
      EXPECT_TRUE(legal_line(c.position, pv)) << seen[i];
      if (!m[6].matched) {
        EXPECT_EQ(number, c.multipv == 1 ? 1 : number);
      }
      if (number == 1 && !m[6].matched) first_line = pv, last_depth = depth, lines++;
      last_nodes = std::stoull(m[7]);
      last_pv = pv;
    }
    EXPECT_EQ(lines, c.depth);
    if (c.mate) {
      EXPECT_TRUE(ends_in_mate(c.position, first_line)) << seen[seen.size() - 3];
    } else {
      EXPECT_GE(first_line.size(), size_t(c.depth)) << "a line shorter than the search";
    }
    std::smatch t;
    ASSERT_TRUE(std::regex_match(seen[seen.size() - 2], t, totals_re)) << seen[seen.size() - 2];
    EXPECT_EQ(std::stoi(t[1]), last_depth);
    EXPECT_GE(std::stoull(t[3]), last_nodes);
    EXPECT_EQ(seen.back(), "bestmove " + first_line[0]);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// UCI_ShowWDL: every score line gives win, draw and loss after the score,
// adding up to 1000, in both modes; a mate for the side to move is certain.
TEST_F(Analysis, ShowWdlGivesTheEstimateAfterTheScore) {
  struct {
    std::string position;
    bool analyse;
    const char *mate_wdl;  // the last line's, when the search ends in a mate; else null
  } cases[] = {
      {"fen r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13", false, nullptr},
      {"fen r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13", true, nullptr},
      {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", false, "1000 0 0"},
      {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", true, "1000 0 0"},
      {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1 moves d5f6", false, "0 0 1000"},
  };
  static const std::regex wdl_re(" score (cp|mate) -?[0-9]+ wdl ([0-9]+) ([0-9]+) ([0-9]+) ");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.position);
    EngineProcess e;
    ASSERT_TRUE(e.expect_banner());
    e.send_lines({"setoption name Verbose value false", "setoption name UCI_ShowWDL value true",
                  std::string("setoption name UCI_AnalyseMode value ") + (c.analyse ? "true" : "false"),
                  "position " + c.position, "go depth 7"});
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
    std::string last;
    int lines = 0;
    for (const std::string &l : seen) {
      if (l.find(" pv ") == std::string::npos) continue;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(l, m, wdl_re)) << l;
      EXPECT_EQ(std::stoi(m[2]) + std::stoi(m[3]) + std::stoi(m[4]), 1000) << l;
      last = std::string(m[2]) + " " + std::string(m[3]) + " " + std::string(m[4]);
      lines++;
    }
    EXPECT_GE(lines, 1);  // the mated side has one reply: one depth
    if (c.mate_wdl) {
      EXPECT_EQ(last, c.mate_wdl);
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// Each score line's estimate comes from the model of the evaluation that
// scored it: the network's with Use NNUE, the hand-written evaluation's
// without it and at a playing level, which always evaluates by hand.
TEST_F(Analysis, ShowWdlUsesTheModelOfTheEvaluationInUse) {
  struct {
    const char *name;
    std::vector<std::string> setup;
    const WdlModel *model;
  } cases[] = {
      {"default", {}, &WdlHandEval},
      {"Use NNUE", {"setoption name Use NNUE value true"}, &WdlNetwork},
      {"Use NNUE at a level",
       {"setoption name Use NNUE value true", "setoption name UCI_LimitStrength value true",
        "setoption name UCI_Elo value 2000"},
       &WdlHandEval},
  };
  const int material = 70;  // 35 a side
  static const std::regex wdl_re(" score cp (-?[0-9]+) wdl ([0-9]+) ([0-9]+) ([0-9]+) ");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EngineProcess e;
    ASSERT_TRUE(e.expect_banner());
    e.send_lines(c.setup);
    e.send_lines({"setoption name UCI_ShowWDL value true",
                  "position fen r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13", "go depth 6"});
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
    int lines = 0;
    for (const std::string &l : seen) {
      std::smatch m;
      if (!std::regex_search(l, m, wdl_re)) continue;
      std::array<int, 3> expected, shown = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
      wdl_of(*c.model, std::stoi(m[1]), material, expected.data());
      EXPECT_EQ(shown, expected) << l;
      lines++;
    }
    EXPECT_GE(lines, 1);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// UCI_LimitStrength: the rating's node budget bounds every move however
// long the clock, to the node (the main search checks a level's budget at
// every node), a higher rating searches more, and the Skill Level is not
// used meanwhile (its shallow search would cut the budget short).
TEST_F(Analysis, LimitStrengthSearchesTheRatingsBudget) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
  auto last_nodes = [&](const std::vector<std::string> &setup) {
    e.send_lines(setup);
    e.send_lines({"position fen r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13",
                  "go wtime 600000 btime 600000"});
    std::vector<std::string> seen;
    EXPECT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
    static const std::regex nodes_re(" depth ([0-9]+) nodes ([0-9]+) ");
    unsigned long long nodes = 0;
    for (const std::string &l : seen) {
      std::smatch m;
      if (std::regex_search(l, m, nodes_re)) nodes = std::stoull(m[2]);
    }
    return nodes;
  };
  unsigned long long low = last_nodes({"setoption name UCI_LimitStrength value true",
                                       "setoption name UCI_Elo value 1500"});
  EXPECT_GT(low, 0u);
  EXPECT_LE(low, 1024u);
  unsigned long long mid = last_nodes({"setoption name UCI_Elo value 2000", "setoption name Skill Level value 0"});
  EXPECT_GT(mid, 20000u);
  EXPECT_LE(mid, 90000u);
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

// Below full strength the last line 1 before "bestmove" is the line the
// level plays, in analysis mode too (where the totals come after it), at a
// Skill Level and at a rating; at the widest spreads it is often not the
// best line of the depth.
TEST_F(Analysis, LevelsShowTheLineTheyPlay) {
  struct {
    const char *level;
    bool often_not_best;
  } cases[] = {
      {"setoption name Skill Level value 0", true},
      {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 400", true},
      {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1000", false},
      {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1450", false},
  };
  for (const auto &c : cases)
    for (bool analyse : {false, true}) {
      SCOPED_TRACE(std::string(c.level) + (analyse ? ", analysis mode" : ", default mode"));
      EngineProcess e;
      ASSERT_TRUE(e.expect_banner());
      e.send_lines({"setoption name Verbose value false", c.level,
                    std::string("setoption name UCI_AnalyseMode value ") + (analyse ? "true" : "false")});
      static const std::regex line1(" multipv 1 score (cp|mate) (-?[0-9]+) .* pv ([a-h][1-8][a-h][1-8][nbrq]?)");
      int not_best = 0;
      for (int run = 0; run < 12; run++) {
        e.send_lines({"position startpos moves e2e4 e7e5", "go depth 3"});
        std::vector<std::string> seen;
        ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
        // The last depth writes its best line 1 first, then the played one.
        std::string shown;
        int shown_score = 0, best_score = 0;
        for (const std::string &l : seen) {
          std::smatch m;
          if (!std::regex_search(l, m, line1)) continue;
          best_score = shown_score;
          shown = m[3];
          shown_score = std::stoi(m[2]);
        }
        EXPECT_EQ(seen.back(), "bestmove " + shown);
        if (analyse) {
          EXPECT_EQ(seen[seen.size() - 2].find(" pv "), std::string::npos) << "totals last";
        }
        not_best += shown_score < best_score;
      }
      if (c.often_not_best) {
        EXPECT_GT(not_best, 0) << "the level always played the best line";
      }
      e.send("quit");
      EXPECT_EQ(e.wait_exit(), 0);
    }
}

}  // namespace
