/*
 * Plays one self-play game with the in-process search and turns its quiet positions into training
 * records. init_data_search has to set up the thread, the evaluation and the hash table first.
 * play_data_game then clears the search state, plays the opening and repeats the same steps: test
 * for an ending, search, record, adjudicate, move. The key list grows by one with each ply, so it
 * gives the ending test its history and the loop its ply number. Records carry result 0 until the
 * loop ends.
 */
#include "game.h"

#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "../selfplay/common.h"
#include "../selfplay/openings.h"
#include "../selfplay/rules.h"
#include "eval/nnue_net.h"
#include "search/control.h"
#include "search/id.h"
#include "search/main_search.h"
#include "search/request.h"
#include "search/tb_search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/worker.h"

bool init_data_search(int hash_mb, const char *net) {
  Control.verbose = false;
  set_threads(1);
  if (net && !nnue_load(net, true)) return false;
  nnue_use(net != nullptr);
  return tt_alloc(uint64_t(hash_mb) << 20);
}

namespace {

// Whether the search's move changes material: a capture (en passant too) or
// a promotion. Castling on a standard board never lands on a piece.
bool loud(const Board *b, move m) {
  return b->piece_on[m.tsq] != NO_PIECE || m.ep || m.promotion != NO_PIECE;
}

}  // namespace

DataGame play_data_game(int index, const DataGameSettings &s) {
  DataGame g;
  // Entries left by an earlier game would otherwise sway this game's searches.
  tt_clear();
  clear_worker_tables();
  // The first pairs of the match driver's openings are its fixed lines: past
  // them every index has random plies of its own.
  const selfplay::Opening o = selfplay::opening_for(index + 10, s.seed, false, {});
  auto board = std::make_unique<Board>();
  Board *b = board.get();
  selfplay::set_up(b, o.fen, false);
  std::vector<uint64_t> keys = {get_key(b)};
  for (const std::string &text : selfplay::split(o.moves)) {
    play(b, selfplay::find_move(selfplay::legal_moves(b), text));
    keys.push_back(get_key(b));
  }

  // Records keep White's result until the game is over.
  std::vector<int> record_turn;
  std::unordered_set<uint64_t> recorded;
  SearchRequest request;
  request.nodes = s.nodes;
  int win_run = 0, win_side = 0, draw_run = 0;
  bool first = true;
  for (;;) {
    const selfplay::Ending ending = selfplay::ending_by_rule(b, keys, s.max_plies);
    if (ending.result) {
      // The second character matters because "1-0" and "1/2-1/2" both start with 1.
      g.white_result = ending.result[0] == '1' && ending.result[1] == '-' ? 1
                       : ending.result[0] == '0'                          ? -1
                                                                          : 0;
      g.adjudicated = std::string(ending.termination) == "adjudication";
      break;
    }
    keep_stack_room(b, MAX_PLY + 2);
    const move best = think(b, request);
    const MainSearch &main = main_search();
    const int score = main.line_count > 0 ? main.lines[0].score : 0;
    if (first && std::abs(score) > s.opening_limit) {
      g.dropped = true;
      break;
    }
    first = false;
    const int ply = int(keys.size()) - 1;
    const bool decisive = is_mate_score(score) || std::abs(score) >= TB_WIN_BOUND;
    // The insert comes last, so a position skipped by an earlier test is not marked and can still
    // be recorded if it comes up again.
    if (!b->st->checkers && !loud(b, best) && !decisive && recorded.insert(get_key(b)).second) {
      g.records.push_back(make_record(b, score, 0, ply));
      record_turn.push_back(b->turn);
    }
    // Adjudication, from White's view of the score.
    const int white_score = b->turn == WHITE ? score : -score;
    const int side = white_score > 0 ? 1 : -1;
    if (std::abs(white_score) >= s.win_score) {
      // A change of side restarts the count: White scores of 1600, 1700, -1600 give runs of 1, 2,
      // 1.
      win_run = win_run > 0 && side == win_side ? win_run + 1 : 1;
      win_side = side;
    } else {
      win_run = 0;
    }
    // With the defaults the count can start at ply 80, so the earliest adjudicated draw is at ply
    // 91.
    draw_run = ply >= s.draw_from && std::abs(score) <= s.draw_score ? draw_run + 1 : 0;
    if (win_run >= s.win_plies || draw_run >= s.draw_plies) {
      g.white_result = win_run >= s.win_plies ? win_side : 0;
      g.adjudicated = true;
      break;
    }
    play(b, best);
    keys.push_back(get_key(b));
  }
  // The keys include the start position, hence one less.
  g.plies = int(keys.size()) - 1;
  if (g.dropped) g.records.clear();
  // A White win stays 1 where White was to move and becomes -1 where Black was.
  for (size_t i = 0; i < g.records.size(); i++)
    g.records[i].result = int8_t(record_turn[i] == WHITE ? g.white_result : -g.white_result);
  return g;
}
