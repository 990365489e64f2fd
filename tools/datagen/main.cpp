// Training data from the engine's own games: worker processes each play
// self-play games (game.cpp) into a shard of their own, and this process
// reports their progress.
//
//   datagen --out DIR [--workers W] [--positions N] [--minutes M] [--nodes K]
//           [--seed S] [--hash MB] [--max-plies P] [--net FILE|builtin]
//
// Worker w writes DIR/shard-W.bin (records, record.h) and, after each game,
// DIR/shard-W.state ("games positions bytes"): a run started again on the
// same DIR takes every shard up where its state says, dropping a game cut
// short. The run ends when the shards hold N positions in all or after M
// minutes, whichever comes first. The search keeps global state, so the
// workers are processes, one search each. With --net the games are the
// network's (a file, or the built-in one), for a next generation's data.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eval/eval.h"
#include "game.h"

namespace {

struct Settings {
  std::string out;
  int workers = 1;
  uint64_t positions = 1000000;
  double minutes = 0;  // 0: no limit
  int hash_mb = 16;
  bool use_net = false;  // --net: the games of a network, not of the specified evaluation
  std::string net;       // its file, "" for the built-in one
  DataGameSettings game;
};

struct ShardState {
  uint64_t games = 0, positions = 0, bytes = 0;
};

double now_s() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string shard_path(const Settings &s, int w, const char *ext) {
  char name[32];
  snprintf(name, sizeof name, "/shard-%02d.%s", w, ext);
  return s.out + name;
}

ShardState read_state(const Settings &s, int w) {
  ShardState st;
  FILE *f = fopen(shard_path(s, w, "state").c_str(), "r");
  if (!f) return st;
  unsigned long long g, p, b;
  if (fscanf(f, "%llu %llu %llu", &g, &p, &b) == 3) st = {g, p, b};
  fclose(f);
  return st;
}

// Written beside and renamed over the old one, so that a state file is
// always whole.
bool write_state(const Settings &s, int w, const ShardState &st) {
  const std::string path = shard_path(s, w, "state"), tmp = path + ".new";
  FILE *f = fopen(tmp.c_str(), "w");
  if (!f) return false;
  fprintf(f, "%llu %llu %llu\n", (unsigned long long)st.games, (unsigned long long)st.positions,
          (unsigned long long)st.bytes);
  return fclose(f) == 0 && rename(tmp.c_str(), path.c_str()) == 0;
}

// Worker w plays games w, w + W, w + 2W, ... from where its state left off
// until its share of the positions is reached or the deadline passes.
int run_worker(const Settings &s, int w, double deadline) {
  if (!init_data_search(s.hash_mb, s.use_net ? s.net.c_str() : nullptr)) {
    fprintf(stderr, "datagen: worker %d cannot allocate its hash table or load its network\n", w);
    return 1;
  }
  ShardState st = read_state(s, w);
  const std::string path = shard_path(s, w, "bin");
  // A game cut short left bytes beyond the state's count.
  FILE *f = fopen(path.c_str(), st.bytes ? "r+b" : "wb");
  if (!f || ftruncate(fileno(f), off_t(st.bytes)) != 0 || fseek(f, long(st.bytes), SEEK_SET) != 0) {
    fprintf(stderr, "datagen: cannot write \"%s\"\n", path.c_str());
    return 1;
  }
  const uint64_t share = (s.positions + uint64_t(s.workers) - 1) / uint64_t(s.workers);
  while (st.positions < share && (s.minutes == 0 || now_s() < deadline)) {
    const int index = int(st.games) * s.workers + w;
    DataGame g = play_data_game(index, s.game);
    if (!write_records(f, g.records) || fflush(f) != 0) {
      fprintf(stderr, "datagen: cannot write \"%s\"\n", path.c_str());
      return 1;
    }
    st.games++;
    st.positions += g.records.size();
    st.bytes += g.records.size() * DATA_RECORD_BYTES;
    if (!write_state(s, w, st)) {
      fprintf(stderr, "datagen: cannot write the state of \"%s\"\n", path.c_str());
      return 1;
    }
  }
  fclose(f);
  return 0;
}

bool parse(int argc, char **argv, Settings *s) {
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      fprintf(stderr, "datagen: missing value for \"%s\"\n", a.c_str());
      return false;
    }
    const char *v = argv[++i];
    char *end;
    const double x = strtod(v, &end);
    if (a == "--out") {
      s->out = v;
      continue;
    }
    if (a == "--net") {
      s->use_net = true;
      s->net = std::string(v) == "builtin" ? "" : v;
      continue;
    }
    if (*end || end == v || x < 0) {
      fprintf(stderr, "datagen: bad value \"%s\" for \"%s\"\n", v, a.c_str());
      return false;
    }
    if (a == "--workers") s->workers = int(x);
    else if (a == "--positions") s->positions = uint64_t(x);
    else if (a == "--minutes") s->minutes = x;
    else if (a == "--nodes") s->game.nodes = uint64_t(x);
    else if (a == "--seed") s->game.seed = uint64_t(x);
    else if (a == "--hash") s->hash_mb = int(x);
    else if (a == "--max-plies") s->game.max_plies = int(x);
    else {
      fprintf(stderr, "datagen: unknown argument \"%s\"\n", a.c_str());
      return false;
    }
  }
  if (s->out.empty() || s->workers < 1 || s->workers > 99 || s->game.nodes < 1 || s->hash_mb < 1) {
    fprintf(stderr, "datagen: --out is needed; 1..99 workers, a node budget and a hash size of at least 1\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  Settings s;
  if (!parse(argc, argv, &s)) {
    fputs("usage: datagen --out DIR [--workers W] [--positions N] [--minutes M] [--nodes K]\n"
          "               [--seed S] [--hash MB] [--max-plies P] [--net FILE|builtin]\n",
          stderr);
    return 2;
  }
  mkdir(s.out.c_str(), 0777);
  init_tables();
  const double start = now_s(), deadline = start + s.minutes * 60;
  uint64_t before = 0;
  for (int w = 0; w < s.workers; w++) before += read_state(s, w).positions;

  std::vector<pid_t> pids;
  for (int w = 0; w < s.workers; w++) {
    const pid_t pid = fork();
    if (pid == 0) _exit(run_worker(s, w, deadline));
    if (pid < 0) {
      perror("datagen: fork");
      return 1;
    }
    pids.push_back(pid);
  }
  int running = s.workers, failed = 0;
  double last = 0;
  while (running > 0) {
    int status;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done > 0) {
      running--;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed++;
      continue;
    }
    const double t = now_s();
    if (t - last >= 10 || running == 0) {
      last = t;
      ShardState all;
      for (int w = 0; w < s.workers; w++) {
        ShardState st = read_state(s, w);
        all.games += st.games;
        all.positions += st.positions;
      }
      const double rate = double(all.positions - before) / std::max(t - start, 1e-3);
      double left = rate > 0 && all.positions < s.positions ? double(s.positions - all.positions) / rate : 0;
      if (s.minutes > 0) left = std::min(left, std::max(deadline - t, 0.0));
      fprintf(stderr, "datagen: %llu positions, %llu games, %.0f positions/s, %.0f s elapsed, %.0f s left\n",
              (unsigned long long)all.positions, (unsigned long long)all.games, rate, t - start, left);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ShardState all;
  for (int w = 0; w < s.workers; w++) {
    ShardState st = read_state(s, w);
    all.games += st.games;
    all.positions += st.positions;
  }
  fprintf(stderr, "datagen: done: %llu positions from %llu games in %s (%.0f s)%s\n",
          (unsigned long long)all.positions, (unsigned long long)all.games, s.out.c_str(),
          now_s() - start, failed ? ", some workers failed" : "");
  return failed ? 1 : 0;
}
