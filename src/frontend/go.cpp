// "go": reads the search limits of the line, turns the clock of the side to
// move into two time budgets, searches B and answers "bestmove".
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "frontend/numbers.h"
#include "frontend/commands.h"
#include "core/io.h"
#include "frontend/hash_option.h"
#include "frontend/options.h"
#include "frontend/uci.h"
#include "movegen/notation.h"
#include "movegen/movegen.h"
#include "search/control.h"
#include "search/id.h"
#include "search/request.h"
#include "search/rules.h"
#include "search/worker.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

// The parameters that take a signed value, and where each is kept.
struct IntParam {
  const char *name;
  int GoParams::*field;
};
constexpr IntParam IntParams[] = {
    {"wtime", &GoParams::wtime},       {"btime", &GoParams::btime},
    {"winc", &GoParams::winc},         {"binc", &GoParams::binc},
    {"movetime", &GoParams::movetime}, {"movestogo", &GoParams::movestogo},
    {"depth", &GoParams::depth},       {"mate", &GoParams::mate},
};

// Every parameter name: the words that end a "searchmoves" list.
bool is_parameter(const std::string &word) {
  for (const IntParam &ip : IntParams)
    if (word == ip.name) return true;
  return word == "nodes" || word == "infinite" || word == "ponder" || word == "searchmoves";
}

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool parse_go(const char *args, GoParams *p) {
  *p = GoParams{};
  std::string token, value;
  const char *s = args;
  auto next_token = [&s](std::string *out) {
    while (*s == ' ') s++;
    size_t len = std::strcspn(s, " ");
    out->assign(s, len);
    s += len;
    return len > 0;
  };
  while (next_token(&token)) {
    const IntParam *param = nullptr;
    for (const IntParam &ip : IntParams)
      if (token == ip.name) param = &ip;
    bool is_nodes = token == "nodes";
    if (param || is_nodes) {
      const char *at = s;
      if (!next_token(&value)) {
        my_send("parse_go(): missing argument for \"%s\"\n", token.c_str());
        return false;
      }
      const Number n = read_number(value.c_str(), SignedPrefix);
      if (n.fault != NoFault) {
        // Leave the parameter out; a parameter name is read again as such.
        my_send("parse_go(): not a number \"%s\" for \"%s\"\n", value.c_str(), token.c_str());
        if (is_parameter(value)) s = at;
        continue;
      }
      if (is_nodes)
        p->nodes = n.as_u64();
      else
        p->*(param->field) = n.as_int();
      if (token == "wtime") p->has_wtime = true;
      if (token == "btime") p->has_btime = true;
    } else if (token == "infinite") {
      p->infinite = true;
    } else if (token == "ponder") {
      p->ponder = true;
    } else if (token == "searchmoves") {
      for (const char *at = s; next_token(&value); at = s) {
        if (is_parameter(value)) {
          s = at;  // read again as the next parameter
          break;
        }
        p->searchmoves.push_back(value);
      }
    } else {
      my_send("parse_go(): unknown parameter \"%s\"\n", token.c_str());
    }
  }
  return true;
}

std::vector<move> searchmoves_of(const Board *b, const std::vector<std::string> &texts) {
  std::vector<move> out;
  for (const std::string &text : texts) {
    const move found = text_to_move(b, text, Coordinates);
    if (found == NoMove)
      my_send("info string searchmoves_of(): not a legal move here \"%s\"\n", text.c_str());
    else if (std::find(out.begin(), out.end(), found) == out.end())
      out.push_back(found);
  }
  if (!texts.empty() && out.empty())
    my_send("info string searchmoves_of(): no legal move left, searching all moves\n");
  return out;
}

// Computed in 64 bits and brought back into 32: the same results as 32-bit
// arithmetic wherever that does not overflow, and no overflow for hostile
// clock values.
bool go_limits(const GoParams *p, int turn, int time_buffer, TimeBudget *limits) {
  int64_t time = turn == WHITE ? p->wtime : p->btime;
  int64_t inc = std::max(0, turn == WHITE ? p->winc : p->binc);
  if (!(turn == WHITE ? p->has_wtime : p->has_btime)) {
    limits->time = limits->max_time = p->movetime;
    return p->infinite;
  }
  if (time <= 0) {
    limits->time = limits->max_time = p->movetime > 0 ? p->movetime : 1;
    return p->infinite;
  }
  int64_t mtg = p->movestogo >= 1 ? p->movestogo : 30;
  int64_t reserve = time - time_buffer;
  // A budget of 0 would mean no limit at all: with a clock running that is a
  // certain time loss (a clock equal to TimeBuffer, or more moves to go than
  // milliseconds left), so such a budget becomes the smallest real one.
  // Negative budgets stay: they stop the search at its first time check.
  auto budget = [](int64_t ms) { return ms == 0 ? 1 : clamp32(ms); };
  limits->time = budget(std::min(time / mtg + inc, reserve));
  limits->max_time = budget(std::min(time / (mtg / 2 + 1) + inc, reserve));
  return p->infinite;
}

move ponder_reply(Board *b, move best) {
  if (best == NoMove) return NoMove;
  play(b, best);
  move reply = NoMove;
  TTEntry e;
  if (tt_probe(get_key(b), &e) && !(e.best == NoMove) && move_ok(b, e.best)) reply = e.best;
  if (reply == NoMove) {
    // Nothing in the table (a drawn or barely searched position): any legal
    // reply still lets the interface ponder.
    move list[MAX_MOVES];
    if (gen_moves(b, list) != list) reply = list[0];
  }
  undo(b);
  return reply;
}

bool PositionRefused = false;

namespace {

// The current "go": whether its "bestmove" waits for "stop", "quit" or the
// end of input even when the search ends by itself ("go infinite", a level
// without a limit, a pondering search until its ponderhit). A "go ponder"
// searches without a clock until "ponderhit" gives it the budgets worked
// out from its own line, counted from the ponderhit.
struct GoState {
  bool hold = false;
  bool pondering = false;  // a "go ponder" runs and has had no ponderhit
  bool searching = false;  // its search has not ended yet
  TimeBudget budget;       // what its clock parameters gave
  bool hold_after = false; // hold once the ponderhit has come
} Going;

}  // namespace

void cmd_ponderhit() {
  if (!Going.pondering) {
    my_send("info string ponderhit(): no search is pondering\n");
    return;
  }
  Going.pondering = false;
  Going.hold = Going.hold_after;
  if (!Going.searching) {
    // The search has ended while pondering: its move is due now.
    if (!Going.hold) release_bestmove();
    return;
  }
  restart_budget(Going.budget);
}

namespace {

// The search the "go" line asks for beyond its clock and the options: the
// position's allowed moves, its mate, node and depth limits. A level's own
// limits and choice are the search's (search/rules.h).
void fill_request(const GoParams &p, SearchRequest *r) {
  const std::vector<move> allowed = searchmoves_of(&B, p.searchmoves);
  std::copy(allowed.begin(), allowed.end(), r->searchmoves);
  r->searchmoves_count = int(allowed.size());
  r->mate = std::max(p.mate, 0);
  r->nodes = p.nodes;
  r->depth = p.depth;
}

}  // namespace

void cmd_go(const char *args) {
  hash_from_option();
  GoParams p;
  parse_go(args, &p);  // a bad parameter has had its message; search with the rest
  SearchRequest r;
  bool hold = go_limits(&p, B.turn, TimeBuffer, &r.budget);
  request_from_options(&r);
  // A level's own budget and depth are not the interface's limits: a "go"
  // that names none still answers only after "stop", as at full strength.
  if (names_level(r) && r.budget.time == 0 && p.depth == 0 && p.nodes == 0 && p.mate <= 0) hold = true;
  Going = GoState{};
  Going.hold = hold;
  if (p.ponder) {
    Going = GoState{true, true, true, r.budget, hold};  // held until the ponderhit (or "stop")
    r.budget = TimeBudget{};
  }
  move best = NoMove;
  if (PositionRefused) {
    my_send("go(): no position to search, the last \"position\" was refused\n");
  } else {
    fill_request(p, &r);
    best = think(&B, r);
    if (r.analyse) report_totals(main_worker());
  }
  Going.searching = false;
  if (Going.hold) wait_for_release();
  Going = GoState{};
  char text[6] = "0000";  // the protocol's null move when the root has none
  if (!(best == NoMove)) move_to_string(best, text);
  move reply = Ponder ? ponder_reply(&B, best) : NoMove;
  if (reply == NoMove) {
    my_send("bestmove %s\n", text);
  } else {
    char reply_text[6];
    move_to_string(reply, reply_text);
    my_send("bestmove %s ponder %s\n", text, reply_text);
  }
}
