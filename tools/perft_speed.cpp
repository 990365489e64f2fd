// Perft speed: leaf nodes per second of this engine's perft on two standard
// positions and two Chess960 ones, next to a reference engine's "go perft"
// run in the same session (with UCI_Chess960 set for the Chess960 ones).
//
//   perft_speed [reference-engine-path [repeats]]
//
// The reference is any UCI engine that answers "go perft N" with a line
// "Nodes searched: N" (skipped when no path is given or it cannot be run).
// It is driven over pipes; its clock starts when "go perft" is sent, after
// it has answered "readyok", so its start-up is not counted. Each figure is
// the best of the repeats (default 3), to damp noise on a shared machine.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "board/board.h"
#include "core/psq.h"
#include "movegen/perft.h"

namespace {

struct Position {
  const char *name;
  const char *fen;
  int depth;
  uint64_t expected;
  bool chess960;
};

// The Chess960 counts are also those of the chessops rules library.
const Position Positions[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324, false},
    {"second", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5,
     193690690, false},
    {"960-0", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 6, 121983565, true},
    {"960-open", "1r1k2r1/ppp1bppp/2nqbn2/3pp3/3PP3/2NQBN2/PPP1BPPP/1R1K2R1 w GBgb - 0 1", 5,
     90835131, true},
};

Board TheBoard;

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Our perft with its root lines sent to /dev/null; returns seconds.
double time_ours(const Position &p, uint64_t *nodes) {
  if (!load_fen(&TheBoard, p.fen, p.chess960)) {
    fprintf(stderr, "perft_speed: bad FEN %s\n", p.fen);
    exit(1);
  }
  fflush(stdout);
  int saved = dup(1);
  FILE *null = fopen("/dev/null", "w");
  dup2(fileno(null), 1);
  auto start = std::chrono::steady_clock::now();
  *nodes = perft(&TheBoard, p.depth, 0);
  double s = seconds_since(start);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  fclose(null);
  return s;
}

// A child engine on two pipes.
struct Engine {
  pid_t pid = -1;
  FILE *in = nullptr, *out = nullptr;

  bool start(const char *path) {
    if (access(path, X_OK) != 0) return false;
    int to[2], from[2];
    if (pipe(to) || pipe(from)) return false;
    pid = fork();
    if (pid == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      close(to[1]);
      close(from[0]);
      execl(path, path, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in = fdopen(to[1], "w");
    out = fdopen(from[0], "r");
    return pid > 0;
  }
  void send(const char *line) {
    fprintf(in, "%s\n", line);
    fflush(in);
  }
  // Reads lines until one starts with prefix; false at end of output.
  bool wait_for(const char *prefix, std::string *line) {
    char buf[4096];
    while (fgets(buf, sizeof buf, out)) {
      if (std::strncmp(buf, prefix, std::strlen(prefix)) == 0) {
        *line = buf;
        return true;
      }
    }
    return false;
  }
  void stop() {
    if (pid <= 0) return;
    send("quit");
    fclose(in);
    fclose(out);
    waitpid(pid, nullptr, 0);
  }
};

double time_reference(Engine &e, const Position &p, uint64_t *nodes) {
  std::string line;
  e.send(p.chess960 ? "setoption name UCI_Chess960 value true" : "setoption name UCI_Chess960 value false");
  e.send((std::string("position fen ") + p.fen).c_str());
  e.send("isready");
  if (!e.wait_for("readyok", &line)) return -1;
  auto start = std::chrono::steady_clock::now();
  e.send(("go perft " + std::to_string(p.depth)).c_str());
  if (!e.wait_for("Nodes searched", &line)) return -1;
  double s = seconds_since(start);
  *nodes = std::strtoull(line.c_str() + std::strlen("Nodes searched:"), nullptr, 10);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  const char *reference = argc > 1 ? argv[1] : "";
  const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  signal(SIGPIPE, SIG_IGN);
  init_bitboard();
  init_zobrist();

  Engine ref;
  bool have_ref = *reference && ref.start(reference);
  if (have_ref) {
    std::string line;
    ref.send("uci");
    have_ref = ref.wait_for("uciok", &line);
  }

  printf("%-9s %5s %11s %12s %12s\n", "position", "depth", "nodes", "ours Mn/s", "ref Mn/s");
  for (const Position &p : Positions) {
    double best = 1e9, best_ref = 1e9;
    uint64_t nodes = 0, ref_nodes = 0;
    for (int i = 0; i < repeats; i++) {
      best = std::min(best, time_ours(p, &nodes));
      if (nodes != p.expected) {
        fprintf(stderr, "perft_speed: %s gave %" PRIu64 ", expected %" PRIu64 "\n", p.name, nodes,
                p.expected);
        return 1;
      }
      if (have_ref) {
        double s = time_reference(ref, p, &ref_nodes);
        if (s < 0 || ref_nodes != p.expected) {
          fprintf(stderr, "perft_speed: reference engine failed on %s\n", p.name);
          have_ref = false;
        } else {
          best_ref = std::min(best_ref, s);
        }
      }
    }
    printf("%-9s %5d %11" PRIu64 " %12.1f", p.name, p.depth, nodes, nodes / best / 1e6);
    if (have_ref)
      printf(" %12.1f\n", nodes / best_ref / 1e6);
    else
      printf(" %12s\n", "-");
  }
  if (have_ref) ref.stop();
  return 0;
}
