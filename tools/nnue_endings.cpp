// How the evaluations judge the endings the specified evaluation has rules
// for (the king-and-pawn draws of the bitbase, the drawish endings without
// pawns), measured against the endgame tables: random positions of each
// material, the tables' result for the side to move, and per material
//   draws: the share the evaluation scores within 50 centipawns of 0, and
//          its mean distance from 0;
//   wins and losses: the share it scores 100 or more for the winner.
// For the specified evaluation (its rules in force), the network alone,
// the learned evaluation as the search uses it (the network, the bitbase's
// draws scored 0), and a candidate rule: the network's value divided by 4
// in the drawish endings without pawns.
//
//   nnue_endings FOLDERS [positions [network-file]]   (defaults 4000, built-in)
//
// FOLDERS is as for the SyzygyPath option (3- and 4-piece tables suffice).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bitboard/bitboard.h"
#include "eval/eval.h"
#include "eval/nnue.h"
#include "eval/nnue_net.h"
#include "eval/pawns.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tb_positions.h"

namespace {

Board Position;
PawnTable Pawns;
NnueStack Stack;

struct Tally {
  int draws = 0, seen_draws = 0, decisive = 0, seen_wins = 0;
  double distance = 0;
  void add(int v, int wdl) {
    if (wdl == 0) {
      draws++;
      seen_draws += std::abs(v) < 50;
      distance += std::abs(v);
    } else {
      decisive++;
      seen_wins += wdl > 0 ? v >= 100 : v <= -100;
    }
  }
  void print(const char *name) const {
    std::printf("  %-22s draws %5.1f%% within 50 (mean |v| %6.0f)   wins %5.1f%% at 100+\n", name,
                draws ? 100.0 * seen_draws / draws : 0.0, draws ? distance / draws : 0.0,
                decisive ? 100.0 * seen_wins / decisive : 0.0);
  }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: nnue_endings FOLDERS [positions [network-file]]\n");
    return 2;
  }
  const int positions = argc > 2 ? std::atoi(argv[2]) : 4000;
  init_tables();
  tb_open(argv[1], true);
  if (!nnue_load(argc > 3 ? argv[3] : nullptr, true)) return 1;
  nnue_use(true);
  const NnueNet &net = *NnueInUse;
  // The drawish materials of 3 and 4 pieces the tables hold, and two that
  // are neither, for comparison.
  const char *materials[] = {"KPvK", "KBvKB", "KBvKN", "KNvKN", "KNNvK", "KRvKB", "KRvKN",
                             "KRvKR", "KQvKQ", "KRvK", "KQvKR"};
  std::mt19937_64 rng(29);
  for (const char *m : materials) {
    Tally spec, alone, with_rule, quartered;
    int drawish_seen = 0, made = 0;
    for (int tries = 0; made < positions && tries < 50 * positions; tries++) {
      if (!random_position(&Position, m, int(rng() % 2), rng)) continue;
      int wdl;
      if (!tb_probe_wdl(&Position, &wdl)) continue;
      made++;
      const int result = wdl >= 2 ? 1 : wdl <= -2 ? -1 : 0;  // cursed and blessed count as draws
      const int d = is_drawish(&Position);
      drawish_seen += d > 0;
      spec.add(calc_eval(&Position, &Pawns), result);
      const int v = nnue_network_value(&Stack, &Position, net);
      alone.add(v, result);
      quartered.add(d == 1 ? v / 4 : v, result);
      with_rule.add(nnue_evaluate(&Stack, &Position, net), result);
    }
    const Tally &all = spec;
    std::printf("%s: %d positions (%d draws, %d drawish by the rules)\n", m, made, all.draws, drawish_seen);
    spec.print("specified evaluation");
    alone.print("network");
    if (m[1] == 'P') with_rule.print("network, bitbase draws 0");
    if (drawish_seen && m[1] != 'P') quartered.print("network / 4 if drawish");
  }
  return 0;
}
