// Training data from the engine's own games: worker processes each play
// self-play games (game.cpp) into a shard of their own, and this process
// reports their progress.
//
//   datagen --out DIR [--workers W] [--positions N] [--minutes M] [--nodes K]
//           [--seed S] [--hash MB] [--max-plies P] [--net FILE|builtin]
//   datagen --batch FIRST --games G --out FILE [--nodes K] [--seed S] ...
//
// With --batch the one process plays games FIRST to FIRST + G - 1 (the games
// of those numbers in a run's shards) and writes their records to FILE: a
// task of the cluster's data tool (tools/datagen_cluster.py).
//
// Worker w writes DIR/shard-WW.bin (records, record.h) and, after each game,
// a line "games positions bytes" to DIR/shard-WW.state (shard.h): a run
// started again on the same DIR takes every shard up after its last game
// whose records are all there, dropping a game cut short, or refuses a shard
// and state it cannot trust. The run ends when the shards hold N positions
// in all or after M minutes, whichever comes first. The search keeps global state, so the
// workers are processes, one search each. With --net the games are the
// network's (a file, or the built-in one), for a next generation's data.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tool_args.h"
#include "eval/eval.h"
#include "game.h"
#include "shard.h"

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
  bool batch = false;  // --batch: games first .. first + games - 1 into the file --out
  uint64_t first = 0, games = 0;
};

// The fewest plies a game may be given: its opening has six, and a game
// needs searches past them to record anything, or the run never ends.
constexpr int MIN_MAX_PLIES = 20;

double now_s() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Worker w plays games w, w + W, w + 2W, ... after its resume point until
// its share of the positions is reached or the deadline passes.
int run_worker(const Settings &s, int w, const ResumePoint &from, double deadline) {
  if (!init_data_search(s.hash_mb, s.use_net ? s.net.c_str() : nullptr)) {
    fprintf(stderr, "datagen: worker %d cannot allocate its hash table or load its network\n", w);
    return 1;
  }
  FILE *shard, *state;
  std::string error;
  if (!resume_shard(s.out, w, from, &shard, &state, &error)) {
    fprintf(stderr, "datagen: %s\n", error.c_str());
    return 1;
  }
  ShardState st = from.state;
  const uint64_t share = (s.positions + uint64_t(s.workers) - 1) / uint64_t(s.workers);
  while (st.positions < share && (s.minutes == 0 || now_s() < deadline)) {
    const int index = int(st.games) * s.workers + w;
    DataGame g = play_data_game(index, s.game);
    if (!write_records(shard, g.records) || fflush(shard) != 0) {
      fprintf(stderr, "datagen: cannot write \"%s\"\n", shard_path(s.out, w, "bin").c_str());
      return 1;
    }
    st.games++;
    st.positions += g.records.size();
    st.bytes += g.records.size() * DATA_RECORD_BYTES;
    if (!append_state(state, st)) {
      fprintf(stderr, "datagen: cannot write \"%s\"\n", shard_path(s.out, w, "state").c_str());
      return 1;
    }
  }
  fclose(shard);
  fclose(state);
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
    bool ok = true;
    if (a == "--out") {
      s->out = v;
    } else if (a == "--net") {
      s->use_net = true;
      s->net = std::string(v) == "builtin" ? "" : v;
    } else if (a == "--workers") {
      ok = arg_int(v, 1, 99, &s->workers);
    } else if (a == "--positions") {
      ok = arg_whole(v, 0, UINT64_MAX, &s->positions);
    } else if (a == "--minutes") {
      ok = arg_real(v, 0, 1e9, false, &s->minutes);
    } else if (a == "--nodes") {
      ok = arg_whole(v, 1, UINT64_MAX, &s->game.nodes);
    } else if (a == "--seed") {
      ok = arg_whole(v, 0, UINT64_MAX, &s->game.seed);
    } else if (a == "--hash") {
      ok = arg_int(v, 1, 1 << 20, &s->hash_mb);
    } else if (a == "--batch") {
      s->batch = true;
      ok = arg_whole(v, 0, 1 << 24, &s->first);
    } else if (a == "--games") {
      ok = arg_whole(v, 1, 1 << 24, &s->games);
    } else if (a == "--max-plies") {
      // Plies are counted in 16 bits in a record.
      ok = arg_int(v, MIN_MAX_PLIES, 65535, &s->game.max_plies);
    } else {
      fprintf(stderr, "datagen: unknown argument \"%s\"\n", a.c_str());
      return false;
    }
    if (!ok) {
      fprintf(stderr, "datagen: bad value \"%s\" for \"%s\"\n", v, a.c_str());
      return false;
    }
  }
  if (s->out.empty()) {
    fprintf(stderr, "datagen: --out is needed\n");
    return false;
  }
  if (s->batch != (s->games > 0)) {
    fprintf(stderr, "datagen: --batch and --games go together\n");
    return false;
  }
  return true;
}

// Plays the batch's games in this process and writes their records to the
// file --out; status 0, or 1 with a line when it cannot.
int run_batch(const Settings &s) {
  init_tables();
  if (!init_data_search(s.hash_mb, s.use_net ? s.net.c_str() : nullptr)) {
    fprintf(stderr, "datagen: cannot allocate the hash table or load the network\n");
    return 1;
  }
  FILE *out = fopen(s.out.c_str(), "wb");
  if (!out) {
    fprintf(stderr, "datagen: cannot write \"%s\"\n", s.out.c_str());
    return 1;
  }
  uint64_t positions = 0;
  for (uint64_t g = s.first; g < s.first + s.games; g++) {
    const DataGame game = play_data_game(int(g), s.game);
    if (!write_records(out, game.records)) {
      fclose(out);
      fprintf(stderr, "datagen: cannot write \"%s\"\n", s.out.c_str());
      return 1;
    }
    positions += game.records.size();
  }
  if (fclose(out) != 0) {
    fprintf(stderr, "datagen: cannot write \"%s\"\n", s.out.c_str());
    return 1;
  }
  printf("batch %llu: %llu games, %llu positions\n", (unsigned long long)s.first,
         (unsigned long long)s.games, (unsigned long long)positions);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  Settings s;
  if (!parse(argc, argv, &s)) {
    fputs("usage: datagen --out DIR [--workers W (1..99)] [--positions N] [--minutes M]\n"
          "               [--nodes K (at least 1)] [--seed S] [--hash MB (at least 1)]\n"
          "               [--max-plies P (20..65535)] [--net FILE|builtin]\n"
          "       datagen --batch FIRST --games G (1..16777216) --out FILE [--nodes K] [--seed S]\n"
          "               [--hash MB] [--max-plies P] [--net FILE|builtin]\n",
          stderr);
    return 2;
  }
  if (s.batch) return run_batch(s);
  std::error_code made;
  std::filesystem::create_directories(s.out, made);
  if (!std::filesystem::is_directory(s.out, made)) {
    fprintf(stderr, "datagen: cannot make the folder \"%s\"\n", s.out.c_str());
    return 2;
  }
  // Every shard's resume point before any worker starts: a shard that
  // cannot be trusted stops the run with one line, and nothing is written.
  std::vector<ResumePoint> from(size_t(s.workers));
  uint64_t before = 0;
  for (int w = 0; w < s.workers; w++) {
    std::string error;
    ResumePoint &p = from[size_t(w)];
    if (!find_resume_point(s.out, w, &p, &error)) {
      fprintf(stderr, "datagen: %s\n", error.c_str());
      return 2;
    }
    if (p.state.games > 0 || p.dropped > 0)
      fprintf(stderr, "datagen: %s resumes after game %llu, %llu positions%s\n",
              shard_path(s.out, w, "bin").c_str(), (unsigned long long)p.state.games,
              (unsigned long long)p.state.positions,
              p.dropped ? (", dropping " + std::to_string(p.dropped) +
                           (p.dropped == 1 ? " record" : " records") + " of a game cut short").c_str()
                        : "");
    before += p.state.positions;
  }
  init_tables();
  const double start = now_s(), deadline = start + s.minutes * 60;

  std::vector<pid_t> pids;
  for (int w = 0; w < s.workers; w++) {
    const pid_t pid = fork();
    if (pid == 0) _exit(run_worker(s, w, from[size_t(w)], deadline));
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
        const ShardState st = last_state(s.out, w);
        all.games += st.games;
        all.positions += st.positions;
      }
      const double rate = std::max(double(all.positions) - double(before), 0.0) / std::max(t - start, 1e-3);
      double left = rate > 0 && all.positions < s.positions ? double(s.positions - all.positions) / rate : 0;
      if (s.minutes > 0) left = std::min(left, std::max(deadline - t, 0.0));
      fprintf(stderr, "datagen: %llu positions, %llu games, %.0f positions/s, %.0f s elapsed, %.0f s left\n",
              (unsigned long long)all.positions, (unsigned long long)all.games, rate, t - start, left);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ShardState all;
  for (int w = 0; w < s.workers; w++) {
    const ShardState st = last_state(s.out, w);
    all.games += st.games;
    all.positions += st.positions;
  }
  fprintf(stderr, "datagen: done: %llu positions from %llu games in %s (%.0f s)%s\n",
          (unsigned long long)all.positions, (unsigned long long)all.games, s.out.c_str(),
          now_s() - start, failed ? ", some workers failed" : "");
  return failed ? 1 : 0;
}
