#include "game.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bitboard/zobrist.h"
#include "common.h"
#include "rules.h"
#include "san.h"

namespace selfplay {

namespace {

// The pondering state of one engine.
struct Ponder {
  std::string pending;  // the reply it named with its last move, not yet pondered on
  std::string move;     // the reply it is pondering on
  bool active = false;  // a "go ponder" runs
  bool thinking = false;  // a "go" on the game's clock runs
};

// The score of an "info" line as a PGN eval from White's side, us being the
// side to move: pawns with two decimals ("-0.05"), or "#N" for a mate in N
// moves ("#-N" when Black mates). Lines of a bound (lowerbound, upperbound)
// and lines without a score leave *eval as it is.
void read_eval(const std::string &line, int us, std::string *eval) {
  if (line.rfind("info ", 0) != 0) return;
  std::vector<std::string> w = split(line);
  for (size_t i = 1; i + 2 < w.size(); i++) {
    if (w[i] != "score" || (w[i + 1] != "cp" && w[i + 1] != "mate")) continue;
    if (i + 3 < w.size() && (w[i + 3] == "lowerbound" || w[i + 3] == "upperbound")) return;
    char *end;
    long v = strtol(w[i + 2].c_str(), &end, 10);
    if (*end || end == w[i + 2].c_str()) return;
    if (us == BLACK) v = -v;
    char t[32];
    if (w[i + 1] == "mate")
      snprintf(t, sizeof t, "#%ld", v);
    else
      snprintf(t, sizeof t, "%s%ld.%02ld", v < 0 ? "-" : "", std::labs(v) / 100, std::labs(v) % 100);
    *eval = t;
    return;
  }
}

// The moves of the game until it ends by rule, by adjudication or by a
// fault of the engine to move; how it ended is left in g.
void play_moves(Game *g, Engine engines[2], const Settings &s, Ponder ponder[2]) {
  int64_t start = now_ms();
  auto board = std::make_unique<Board>();
  Board *b = board.get();
  g->first_move = set_up(b, g->opening.fen, s.chess960);
  g->black_first = b->turn == BLACK;
  const char *colour[2] = {"White", "Black"};
  std::string position =
      g->opening.fen.empty() ? "position startpos" : "position fen " + g->opening.fen;
  std::string moves;
  std::vector<uint64_t> keys = {get_key(b)};
  int64_t clock[2] = {s.time, s.time};
  auto finish = [&](const char *result, const char *termination, std::string reason) {
    g->result = result;
    g->termination = termination;
    g->reason = std::move(reason);
    g->elapsed_ms = now_ms() - start;
  };
  // A fault of the side to move: it loses the game, and the match reports it.
  auto forfeit = [&](int side, const char *termination, const std::string &what) {
    int engine = side == WHITE ? g->white : 1 - g->white;
    g->fault = "engine" + std::to_string(engine + 1) + " (" + colour[side] + ") " + what +
               " at ply " + std::to_string(keys.size());
    finish(side == WHITE ? "0-1" : "1-0", termination,
           colour[side] + std::string("'s engine ") + what);
  };
  auto play_text = [&](const std::vector<move> &legal, move m, const std::string &text,
                       const std::string &eval) {
    g->san.push_back(play_san(b, m, legal));
    g->evals.push_back(eval);
    moves += (moves.empty() ? " moves " : " ") + text;
    keys.push_back(get_key(b));
  };

  for (const std::string &text : split(g->opening.moves)) {
    std::vector<move> legal = legal_moves(b);
    play_text(legal, find_move(legal, text), text, "");
  }

  for (;;) {
    std::vector<move> legal = legal_moves(b);
    int us = b->turn;
    const Ending ending = ending_by_rule(b, keys, s.max_plies);
    if (ending.result) return finish(ending.result, ending.termination, ending.reason);

    const int mover = us == WHITE ? g->white : 1 - g->white;
    Engine &e = engines[mover];
    auto clocks = [&]() {
      char t[160];
      snprintf(t, sizeof t, "wtime %lld btime %lld winc %lld binc %lld", (long long)clock[WHITE],
               (long long)clock[BLACK], (long long)s.inc, (long long)s.inc);
      return std::string(t);
    };
    // The engine that has just moved ponders on the reply it named, as a GUI
    // lets it once its move is on the board.
    const int other = 1 - mover;
    if (!ponder[other].pending.empty()) {
      ponder[other].move = ponder[other].pending;
      ponder[other].pending.clear();
      engines[other].send(position + moves + " " + ponder[other].move);
      engines[other].send("go ponder " + clocks());
      ponder[other].active = true;
      g->ponders++;
    }

    int64_t t0 = now_ms();
    const int64_t deadline = t0 + clock[us] + s.margin;
    std::string line;
    Engine::Read r = Engine::LINE;
    bool hit = false;
    if (ponder[mover].active) {
      ponder[mover].active = false;
      const std::string last = split(moves).back();
      if (last == ponder[mover].move) {
        e.send("ponderhit");
        hit = true;
        g->hits++;
      } else {
        // A miss: the pondering search is stopped and its move dropped.
        e.send("stop");
        for (;;) {
          r = e.read_line(&line, deadline);
          if (r != Engine::LINE || line.rfind("bestmove ", 0) == 0) break;
        }
      }
    }
    if (!hit && r == Engine::LINE) {
      e.send(position + moves);
      e.send("go " + clocks());
    }
    ponder[mover].thinking = true;
    std::string eval;
    for (; r == Engine::LINE;) {
      // In slices, so that the pondering opponent's output is read meanwhile.
      r = e.read_line(&line, std::min(deadline, now_ms() + 20));
      if (r == Engine::LINE && line.rfind("bestmove ", 0) == 0) break;
      if (r == Engine::LINE) read_eval(line, us, &eval);
      if (r == Engine::TIMEOUT && now_ms() < deadline) r = Engine::LINE;
      if (ponder[other].active) {
        Engine::Read o = engines[other].drain();
        if (o == Engine::END) {
          std::string st = engines[other].status();
          engines[other].stop();
          return forfeit(us ^ 1, "abandoned", "crashed while pondering (" + st + ")");
        }
        if (o == Engine::LINE)
          return forfeit(us ^ 1, "rules infraction", "sent bestmove while pondering");
      }
    }
    int64_t used = now_ms() - t0;
    if (r == Engine::LINE) ponder[mover].thinking = false;
    if (r == Engine::TIMEOUT) {
      e.stop();
      return forfeit(us, "time forfeit",
                     "hung: no bestmove within its clock and " + std::to_string(s.margin) + " ms");
    }
    if (r == Engine::END) {
      std::string st = e.status();
      e.stop();
      return forfeit(us, "abandoned", "crashed (" + st + ")");
    }
    if (used > clock[us])
      return forfeit(us, "time forfeit",
                     "lost on time (" + std::to_string(used) + " ms on a clock of " +
                         std::to_string(clock[us]) + " ms)");
    clock[us] += s.inc - used;

    std::vector<std::string> words = split(line);
    std::string text = words.size() > 1 ? words[1] : "";
    move chosen = find_move(legal, text);
    if (chosen == NoMove)
      return forfeit(us, "rules infraction", "played the illegal move \"" + text + "\"");
    play_text(legal, chosen, text, eval);
    if (s.ponder && words.size() > 3 && words[2] == "ponder") {
      std::vector<move> replies = legal_moves(b);
      if (find_move(replies, words[3]) == NoMove)
        return forfeit(us, "rules infraction",
                       "named the illegal ponder move \"" + words[3] + "\" after \"" + text + "\"");
      ponder[mover].pending = words[3];
    }
  }
}

}  // namespace

void play_game(Game *g, Engine engines[2], const Settings &s) {
  Ponder ponder[2];
  play_moves(g, engines, s, ponder);
  for (int k = 0; k < 2; k++) {
    if (!(ponder[k].active || ponder[k].thinking) || !engines[k].running()) continue;
    engines[k].send("stop");
    if (!engines[k].wait_for("bestmove ", s.margin)) {
      if (g->fault.empty())
        g->fault = "engine" + std::to_string(k + 1) + " hung: no bestmove after stop";
      engines[k].stop();
    }
  }
}

}  // namespace selfplay
