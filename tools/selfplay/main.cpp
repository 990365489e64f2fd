// Plays games between two UCI engines through pipes, as a match interface
// would, with the engine's own move generator as referee: every "bestmove"
// must be a legal move, the wall-clock game clocks must not run out, and an
// engine that dies or stops answering is caught. Exit status 1 on any fault.
//
//   selfplay [--games N] [--time MS] [--inc MS] [--engine1 PATH] [--engine2 PATH]
//            [--jobs J] [--pgn FILE] [--openings FILE] [--seed S] [--margin MS]
//            [--hash MB] [--max-plies P] [--ponder] [--option1 NAME=VALUE]
//            [--option2 NAME=VALUE] [--chess960] [--scores]
//
// Both engines default to the quillfeint next to the tools directory. Game
// pairs share an opening with colours swapped: a fixed line, then random
// plies from the seed, or with --openings the positions of that file (one FEN
// or EPD line each) in turn. Results are counted for engine1. With --pgn each
// game is appended to FILE in standard PGN as soon as it ends. With --ponder
// both engines get "Ponder" on and ponder as under a GUI: after a "bestmove
// X ponder Y" the engine searches the position after Y with "go ponder" while
// its opponent thinks, then gets "ponderhit" if Y was played (its clock runs
// from then) or "stop" and a normal "go" if not (its clock runs from the
// "stop"). --option1/--option2 set an option of one engine; they may repeat.
// With --chess960 both engines get "UCI_Chess960" on, the referee plays
// Chess960 (castling written as the king onto its own rook), and each pair
// starts from another of the 960 start positions, its castling field as
// the rooks' files (HAha) for one pair and KQkq for the next; --openings
// positions are read as Chess960 ones. With --scores each engine move in
// the PGN is followed by the last score its engine reported for it, from
// White's side: {[%eval 0.35]} in pawns, {[%eval #-3]} for a mate.
//
// The parts: settings.cpp (the command line), engine.cpp (an engine process
// behind pipes), openings.cpp (where each pair starts), rules.cpp and
// san.cpp (the referee's board and the moves in standard notation),
// game.cpp (one refereed game), pgn.cpp (the PGN file), stats.cpp (the
// report and the totals); here, the games shared out among the jobs.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "common.h"
#include "engine.h"
#include "game.h"
#include "openings.h"
#include "pgn.h"
#include "settings.h"
#include "stats.h"

using namespace selfplay;

int main(int argc, char **argv) {
  signal(SIGPIPE, SIG_IGN);
  init_bitboard();
  init_zobrist();

  Settings s;
  std::string self = argv[0];
  std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
  s.engine[0] = s.engine[1] = dir + "/../quillfeint";
  if (!parse_args(argc, argv, &s)) {
    fputs(Usage, stderr);
    return 2;
  }
  std::vector<std::string> starts;
  if (!s.openings.empty() && !read_openings(s.openings, s.chess960, &starts)) return 2;
  FILE *pgn = nullptr;
  if (!s.pgn.empty() && !(pgn = fopen(s.pgn.c_str(), "w"))) {
    fprintf(stderr, "selfplay: cannot write \"%s\"\n", s.pgn.c_str());
    return 2;
  }
  const std::string date = pgn_date();

  std::vector<Game> games(size_t(s.games));
  for (int i = 0; i < s.games; i++) {
    games[i].index = i;
    games[i].white = i % 2;
    games[i].opening = opening_for(i / 2, s.seed, s.chess960, starts);
  }
  std::string names[2] = {s.engine[0], s.engine[1]};
  std::atomic<int> next{0};
  std::mutex out_lock;  // the console report and the PGN file
  int64_t start = now_ms();

  // Each job has its two engines and takes the next game until none is left.
  auto worker = [&]() {
    Engine engines[2];
    for (int i; (i = next++) < s.games;) {
      Game &g = games[i];
      std::string fault;
      for (int k = 0; k < 2 && fault.empty(); k++)
        if (!ready_engine(&engines[k], k, s, &fault)) {
          engines[k].stop();
          fault = "engine" + std::to_string(k + 1) + " not ready: " + fault;
        }
      if (!fault.empty()) {
        g.fault = g.reason = fault;
      } else {
        play_game(&g, engines, s);
      }
      std::lock_guard<std::mutex> lock(out_lock);
      for (int k = 0; k < 2; k++)
        if (engines[k].name != "?") names[k] = engines[k].name;
      print_game(g, names);
      if (pgn) write_pgn_game(pgn, g, s, names, date);
    }
  };
  std::vector<std::thread> pool;
  for (int j = 0; j < std::min(s.jobs, s.games); j++) pool.emplace_back(worker);
  for (std::thread &t : pool) t.join();

  Tally t = tally(games);
  print_summary(t, s, names, (now_ms() - start) / 1000.0);
  if (pgn) {
    fclose(pgn);
    printf("games written to %s\n", s.pgn.c_str());
  }
  return t.faults.empty() ? 0 : 1;
}
