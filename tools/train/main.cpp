// Trains the network on the generator's records and writes it in the
// engine's file format (docs/network.md), with one command:
//
//   trainer --data DIR|FILE... --out FILE [--hidden H] [--buckets N] [--epochs E]
//           [--quantised-epochs Q] [--batch B] [--lr R] [--score-weight W]
//           [--validation F] [--threads T] [--seed S] [--max-positions P]
//           [--fit-scale 0|1]
//
// A directory stands for its shard-*.bin files. With --fit-scale 1 (the
// default) the file's SCALE is fitted to the search's scores after training. The last share F of each
// file's records (whole games, but for the one at the edge) is kept for
// validation. After training it loads the file as the engine does and checks
// the engine's evaluation against the float model on every validation
// position.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "trainer.h"

namespace {

std::vector<std::string> data_files(const std::vector<std::string> &paths) {
  std::vector<std::string> files;
  for (const std::string &p : paths) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::vector<std::string> shards;
      if (DIR *d = opendir(p.c_str())) {
        while (dirent *e = readdir(d)) {
          const std::string name = e->d_name;
          if (name.rfind("shard-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".bin")
            shards.push_back(p + "/" + name);
        }
        closedir(d);
      }
      std::sort(shards.begin(), shards.end());
      files.insert(files.end(), shards.begin(), shards.end());
    } else {
      files.push_back(p);
    }
  }
  return files;
}

}  // namespace

int main(int argc, char **argv) {
  TrainSettings s;
  std::vector<std::string> inputs;
  std::string out;
  double validation = 0.02;
  uint64_t max_positions = 0;
  bool fit_scale = true;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--data") {
      while (i + 1 < argc && argv[i + 1][0] != '-') inputs.push_back(argv[++i]);
      continue;
    }
    if (i + 1 >= argc) {
      fprintf(stderr, "trainer: missing value for \"%s\"\n", a.c_str());
      return 2;
    }
    const char *v = argv[++i];
    char *end;
    const double x = strtod(v, &end);
    if (a == "--out") {
      out = v;
      continue;
    }
    if (*end || end == v || x < 0) {
      fprintf(stderr, "trainer: bad value \"%s\" for \"%s\"\n", v, a.c_str());
      return 2;
    }
    if (a == "--hidden") s.hidden = int(x);
    else if (a == "--buckets") s.buckets = int(x);
    else if (a == "--epochs") s.epochs = int(x);
    else if (a == "--quantised-epochs") s.quantised_epochs = int(x);
    else if (a == "--batch") s.batch = int(x);
    else if (a == "--lr") s.lr = x;
    else if (a == "--score-weight") s.score_weight = x;
    else if (a == "--validation") validation = x;
    else if (a == "--threads") s.threads = int(x);
    else if (a == "--seed") s.seed = uint64_t(x);
    else if (a == "--max-positions") max_positions = uint64_t(x);
    else if (a == "--fit-scale") fit_scale = x != 0;
    else {
      fprintf(stderr, "trainer: unknown argument \"%s\"\n", a.c_str());
      return 2;
    }
  }
  if (inputs.empty() || out.empty() || s.hidden % 32 || s.hidden < 32 || s.hidden > 1024 ||
      s.buckets < 1 || s.buckets > 8 || s.batch < 1 || s.epochs < 1 || validation >= 1 ||
      s.score_weight > 1) {
    fputs("usage: trainer --data DIR|FILE... --out FILE [--hidden H (32..1024, a multiple of 32)]\n"
          "       [--buckets N (1..8)] [--epochs E] [--quantised-epochs Q] [--batch B] [--lr R]\n"
          "       [--score-weight W (0..1)] [--validation F (0..1)] [--threads T] [--seed S]\n"
          "       [--max-positions P] [--fit-scale 0|1]\n",
          stderr);
    return 2;
  }
  init_tables();
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&]() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<DataRecord> train, val;
  for (const std::string &f : data_files(inputs)) {
    std::vector<DataRecord> r;
    std::string error;
    if (!read_data_file(f, &r, &error)) {
      fprintf(stderr, "trainer: %s\n", error.c_str());
      return 1;
    }
    const size_t cut = r.size() - size_t(std::llround(double(r.size()) * validation));
    train.insert(train.end(), r.begin(), r.begin() + long(cut));
    val.insert(val.end(), r.begin() + long(cut), r.end());
  }
  if (max_positions && train.size() > max_positions) {
    std::mt19937_64 rng(s.seed);
    std::shuffle(train.begin(), train.end(), rng);
    train.resize(max_positions);
  }
  if (train.empty() || val.empty()) {
    fprintf(stderr, "trainer: no training or no validation positions\n");
    return 1;
  }
  const double k = fit_sigmoid_scale(train);
  printf("positions: %zu training, %zu validation; sigmoid scale K = %.1f; read in %.0f s\n",
         train.size(), val.size(), k, elapsed());
  fflush(stdout);

  TrainModel m;
  m.init(s.hidden, s.buckets, s.seed);
  train_model(&m, train, val, k, s, nullptr);
  if (fit_scale) {
    m.round_copies();
    m.scale = fit_output_scale(m, val);
    printf("output scale fitted to the search's scores: SCALE = %d (trained as %d)\n", m.scale,
           TRAIN_SCALE);
  }
  std::string error;
  const std::vector<uint8_t> file = network_file(m, &error);
  if (file.empty()) {
    fprintf(stderr, "trainer: the network breaks a bound of the file: %s\n", error.c_str());
    return 1;
  }
  FILE *f = fopen(out.c_str(), "wb");
  if (!f || fwrite(file.data(), 1, file.size(), f) != file.size() || fclose(f) != 0) {
    fprintf(stderr, "trainer: cannot write \"%s\"\n", out.c_str());
    return 1;
  }
  const uint32_t sum = uint32_t(file[file.size() - 4]) | uint32_t(file[file.size() - 3]) << 8 |
                       uint32_t(file[file.size() - 2]) << 16 | uint32_t(file[file.size() - 1]) << 24;
  printf("wrote %s: %zu bytes, checksum %08x\n", out.c_str(), file.size(), sum);
  // The file as the engine loads and evaluates it, against the model as
  // trained (through the rounding in its last epochs) and against its float
  // weights without the rounding.
  std::string why;
  const std::unique_ptr<NnueNet> net = nnue_parse(file.data(), file.size(), &why);
  std::vector<int> engine(val.size());
  for (size_t i = 0; i < val.size(); i++) engine[i] = engine_evaluate(*net, val[i]);
  bool ok = true;
  for (bool rounded : {true, false}) {
    m.quantised = rounded;
    if (rounded) m.round_copies();
    size_t within = 0;
    double largest = 0;
    for (size_t i = 0; i < val.size(); i++) {
      const double d = std::fabs(engine[i] - m.evaluate(record_inputs(val[i], s.buckets)));
      within += d <= 3;
      largest = std::max(largest, d);
    }
    const double share = double(within) / double(val.size());
    printf("the engine's evaluation against the float model%s on %zu validation positions: %.2f%% "
           "within 3 cp, largest difference %.1f cp\n",
           rounded ? " (rounded weights)" : " (float weights)", val.size(), 100 * share, largest);
    if (rounded == (s.quantised_epochs > 0)) ok = share >= 0.99;
  }
  printf("%.0f s in all\n", elapsed());
  return ok ? 0 : 1;
}
