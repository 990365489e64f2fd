// Tablebase probes from the command line, for checking the reader against
// another one and against itself.
//
//   tb_probe FOLDERS < fens          one line per FEN: "wdl dtz", "- -" when
//                                    the tables cannot tell
//   tb_probe FOLDERS --children N    N random positions per WDL table, each
//                                    side to move: each WDL must be the best
//                                    of its children's (a capture or pawn
//                                    move's child read from its own table);
//                                    prints the failures and a count
//
// FOLDERS is as for the SyzygyPath option.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <random>
#include <string>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "board/board.h"
#include "movegen/movegen.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tb_positions.h"

namespace {

void probe_lines() {
  char line[512];
  Board b;
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\r\n")] = 0;
    if (!*line) continue;
    int wdl, dtz;
    if (!load_fen(&b, line)) {
      printf("bad\n");
    } else if (!tb_probe_wdl(&b, &wdl)) {
      printf("- -\n");
    } else if (!tb_probe_dtz(&b, &dtz)) {
      printf("%d -\n", wdl);
    } else {
      printf("%d %d\n", wdl, dtz);
    }
  }
}

int check_children(const char *folders, int per_table) {
  std::mt19937_64 rng(20261224);
  long checked = 0, failed = 0;
  Board b;
  // Every WDL table file of the folders.
  std::vector<std::string> names;
  std::string list = folders;
  for (size_t from = 0; from <= list.size();) {
    size_t to = std::min(list.find(':', from), list.size());
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(list.substr(from, to - from), ec)) {
      std::string n = e.path().filename().string();
      if (n.size() > 5 && n.substr(n.size() - 5) == ".rtbw") names.push_back(n.substr(0, n.size() - 5));
    }
    from = to + 1;
  }
  for (const std::string &n : names) {
    for (int turn = 0; turn < 2; turn++)
      for (int i = 0; i < per_table;) {
        if (!random_position(&b, n, turn, rng)) continue;
        i++;
        int wdl;
        if (!tb_probe_wdl(&b, &wdl)) {
          printf("no result: %s\n", n.c_str());
          failed++;
          continue;
        }
        move list_[MAX_MOVES];
        move *end = gen_moves(&b, list_);
        int best = -3;
        for (move *m = list_; m < end; m++) {
          play(&b, *m);
          int v;
          bool zeroing = b.st->rule50 == 0;
          bool ok = tb_probe_wdl(&b, &v);
          if (ok && !zeroing) {
            // A quiet move leaves the count at 1: the child's distance
            // tells whether its result still holds under the rule.
            int d;
            ok = tb_probe_dtz(&b, &d);
            int plies = d < 0 ? -d : d;
            v = d == 0 ? 0 : (plies + 1 <= 100 ? 2 : 1) * (d > 0 ? 1 : -1);
          }
          undo(&b);
          if (!ok) {
            best = 99;
            break;
          }
          best = std::max(best, -v);
        }
        if (end == list_) best = b.st->checkers ? -2 : 0;
        checked++;
        if (best != wdl && best != 99) {
          char fen[100];
          write_fen(&b, fen);
          printf("mismatch %s: wdl %d, best child %d\n", fen, wdl, best);
          failed++;
        }
      }
  }
  printf("%ld positions, %ld failures\n", checked, failed);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: tb_probe FOLDERS [--children N] < fens\n");
    return 2;
  }
  init_bitboard();
  init_zobrist();
  tb_open(argv[1]);
  fflush(stdout);
  if (argc >= 4 && strcmp(argv[2], "--children") == 0) return check_children(argv[1], atoi(argv[3]));
  probe_lines();
  return 0;
}
