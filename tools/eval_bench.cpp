// calc_eval calls per second over a fixed set of positions, with the pawn
// hash warm (every slot already filled) and cold (every slot missed), and
// the start-up cost of the KPK bitbase.
#include <benchmark/benchmark.h>

#include "eval/eval.h"
#include "eval/kpk.h"
#include "eval/pawns.h"
#include "core/io.h"

namespace {

const char *const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 b - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1",
    "3r2k1/pp3ppp/2p5/8/3P4/2P2N2/P4PPP/4R1K1 w - - 0 1",
    "8/5pk1/6p1/3R3p/7P/5PK1/r5P1/8 b - - 0 1",
    "6k1/5ppp/8/3P4/8/8/5PPP/R5K1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/3k4/8/8/2NB4/8/4K3 b - - 0 1",
};
constexpr int N = sizeof Positions / sizeof Positions[0];

Board Boards[N];

PawnTable Pawns;  // the benchmark's pawn hash

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  init_tables();
  for (int i = 0; i < N; i++)
    if (!load_fen(&Boards[i], Positions[i])) my_fatal("eval_bench: bad FEN \"%s\"\n", Positions[i]);
}

void BM_EvalWarm(benchmark::State &state) {
  set_up();
  for (int i = 0; i < N; i++) calc_eval(&Boards[i], &Pawns);
  for (auto _ : state)
    for (int i = 0; i < N; i++) benchmark::DoNotOptimize(calc_eval(&Boards[i], &Pawns));
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_EvalWarm);

void BM_EvalCold(benchmark::State &state) {
  set_up();
  for (auto _ : state)
    for (int i = 0; i < N; i++) {
      pht_slot(&Pawns, Boards[i].st->kpkey)->key ^= 1;  // make the slot miss
      benchmark::DoNotOptimize(calc_eval(&Boards[i], &Pawns));
    }
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_EvalCold);

void BM_InitKpk(benchmark::State &state) {
  set_up();
  for (auto _ : state) init_kpk();
}
BENCHMARK(BM_InitKpk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
