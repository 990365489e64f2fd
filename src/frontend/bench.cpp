// "bench" and the command line that selects it or the EPD runner.
#include "frontend/bench.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/io.h"
#include "frontend/options.h"
#include "search/id.h"
#include "search/control.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

struct BenchEntry {
  const char *fen;
  int depth;
};

// The node total over this table is the engine's signature: never change it.
constexpr BenchEntry BenchTable[] = {
    {"r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", 12},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 12},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 12},
    {"4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19", 12},
    {"rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14", 12},
    {"r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14", 12},
    {"r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", 12},
    {"r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13", 12},
    {"r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16", 12},
    {"4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17", 12},
    {"2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11", 12},
    {"r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16", 12},
    {"3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22", 12},
    {"r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18", 12},
    {"4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22", 12},
    {"3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26", 12},
};

Board BenchBoard;  // large: kept out of the stack

}  // namespace

uint64_t my_atoull(const char *text) {
  uint64_t v = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    unsigned d = unsigned(*text - '0');
    if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
    v = v * 10 + d;
  }
  return v;
}

void bench_alloc_hash(const char *routine, uint64_t hash_bytes) {
  const uint64_t mb = uint64_t(1) << 20;
  if (hash_bytes < mb) {
    my_send("%s(): unusable hash size \"%llu MB\", using the default %llu MB\n", routine,
            (unsigned long long)(hash_bytes / mb), (unsigned long long)(BENCH_DEFAULT_HASH / mb));
    hash_bytes = BENCH_DEFAULT_HASH;
  }
  if (!tt_alloc(hash_bytes))
    my_send("%s(): cannot allocate hash size \"%llu MB\", using %llu MB\n", routine,
            (unsigned long long)(hash_bytes / mb),
            (unsigned long long)(TT.count * sizeof(TTEntry) / mb));
}

uint64_t bench_positions(Board *b, int depth) {
  const SearchLimits limits{0, 0};
  uint64_t total = 0;
  for (const BenchEntry &e : BenchTable) {
    int d = depth ? depth : e.depth;
    printf("fen: %s, depth: %d\n", e.fen, d);
    if (!load_fen(b, e.fen)) my_fatal("benchmark(): bad table FEN \"%s\"\n", e.fen);
    think(b, &limits, 0, d);
    total += searched_nodes(main_worker());
    tt_clear();
  }
  return total;
}

void benchmark(uint64_t hash_bytes) {
  bench_alloc_hash("benchmark", hash_bytes);
  Control.verbose = false;
  // Processor time with one thread; with more, the processor time of all of
  // them says nothing of the speed, so the wall clock.
  const bool wall = thread_count() > 1;
  std::clock_t start = std::clock();
  int64_t start_ms = now_ms();
  uint64_t total = bench_positions(&BenchBoard, 0);
  double seconds = wall ? double(now_ms() - start_ms) / 1000 : double(std::clock() - start) / CLOCKS_PER_SEC;
  printf("nodes = %llu\ttime = %f\n", (unsigned long long)total, seconds);
  tt_free();
}

namespace {

// The value of a setting when it is a whole decimal number (digits and
// nothing else), saturated to the largest value; false otherwise.
bool read_number(const char *text, uint64_t *value) {
  if (*text < '0' || *text > '9') return false;
  *value = my_atoull(text);
  return text[std::strspn(text, "0123456789")] == '\0';
}

}  // namespace

CommandLine parse_command_line(int argc, char **argv) {
  CommandLine cl;
  auto unusable = [&cl](const char *arg, const char *what) {
    cl.unusable.push_back(std::string("command_line(): ") + what + " is not a number \"" + arg + "\"");
  };
  for (int i = 2; i < argc; i++) {
    const char *a = argv[i], *p;
    uint64_t v;
    if ((p = std::strstr(a, "hash="))) {
      if (!read_number(p + 5, &v)) {
        unusable(a, "hash size");
        cl.hash_bytes = BENCH_DEFAULT_HASH;
        continue;
      }
      uint64_t mb = std::clamp<uint64_t>(v, HASH_MIN_MB, HASH_MAX_MB);
      if (mb != v)
        cl.clamped.push_back("command_line(): hash size \"" + std::string(a) + "\" is outside " +
                              std::to_string(HASH_MIN_MB) + ".." + std::to_string(HASH_MAX_MB) +
                              ", using " + std::to_string(mb) + " MB");
      cl.hash_bytes = mb << 20;
    } else if ((p = std::strstr(a, "time="))) {
      if (!read_number(p + 5, &v)) {
        unusable(a, "time");
        cl.time = CommandLine{}.time;
        continue;
      }
      cl.time = v > uint64_t(INT_MAX) ? INT_MAX : int(v);
    } else if ((p = std::strstr(a, "nodes="))) {
      if (!read_number(p + 6, &v)) {
        unusable(a, "node budget");
        cl.nodes = CommandLine{}.nodes;
        continue;
      }
      cl.nodes = v;
    } else if ((p = std::strstr(a, "threads="))) {
      if (!read_number(p + 8, &v)) {
        unusable(a, "thread count");
        cl.threads = CommandLine{}.threads;
        continue;
      }
      cl.threads = v < 1 ? 1 : v > uint64_t(MAX_THREADS) ? MAX_THREADS : int(v);
    }
  }
  return cl;
}

int command_line(int argc, char **argv) {
  if (argc < 2) return 0;
  CommandLine cl = parse_command_line(argc, argv);
  bool bench = std::strcmp(argv[1], "bench") == 0;
  // The EPD runner ends on an unusable number as on its other errors: a
  // score from settings it did not understand would mislead.
  if (!bench && !cl.unusable.empty()) {
    for (const std::string &m : cl.unusable) std::fprintf(stderr, "%s\n", m.c_str());
    return 1;
  }
  for (const std::string &m : cl.unusable) my_send("%s, using the default\n", m.c_str());
  for (const std::string &m : cl.clamped) my_send("%s\n", m.c_str());
  set_threads(cl.threads);
  if (bench)
    benchmark(cl.hash_bytes);
  else
    run_epd(argv[1], cl.hash_bytes, cl.time, cl.nodes);
  return 0;
}
