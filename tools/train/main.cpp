// Trains the network on the generator's records and writes it in the
// engine's file format (docs/network.md), with one command:
//
//   trainer --data DIR|FILE... --out FILE [--hidden H] [--buckets N] [--epochs E]
//           [--quantised-epochs Q] [--batch B] [--lr R] [--lr-end F]
//           [--lr-schedule cosine|linear] [--score-weight W]
//           [--validation F] [--threads T] [--seed S] [--max-positions P]
//           [--fit-scale 0|1] [--memory MB] [--king-buckets none|1|4|5|8]
//           [--factorise 0|1]
//
// --king-buckets names a layout of king buckets (src/eval/nnue_king.cpp):
// the file is then of version 2, its inputs bucketed by the own king's
// square and mirrored to the a-d files; "none" (the default) writes version
// 1. The buckets times the accumulators are at most 2048. With --factorise 1
// each bucket's weights are trained as a share common to all buckets plus
// its own (the file holds their sums).
// A directory stands for its shard-*.bin files. With --fit-scale 1 (the
// default) the file's SCALE is fitted to the search's scores after training. The last share F of each
// file's records (whole games, but for the one at the edge) is kept for
// validation. The training positions are read from the files each epoch, MB
// megabytes of them at a time (train_data.h), unless they all fit. After training it loads the file as the engine does and checks
// the engine's evaluation against the float model on every validation
// position.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tool_args.h"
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

// Every setting of a run.
struct Options {
  TrainSettings s;
  std::vector<std::string> inputs;
  std::string out;
  double validation = 0.02;
  uint64_t max_positions = 0;
  bool fit_scale = true;
  // The training positions held at a time; a data set that fits is read
  // once and shuffled whole every epoch.
  uint64_t memory_mb = 1024;
};

// False, after a line saying what is wrong, for arguments a run cannot
// take: each number is read by the data tools' rule within its range, so
// that a NaN, an overflow or a value the usage does not allow never trains.
bool parse(int argc, char **argv, Options *o) {
  TrainSettings &s = o->s;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--data") {
      while (i + 1 < argc && argv[i + 1][0] != '-') o->inputs.push_back(argv[++i]);
      continue;
    }
    if (i + 1 >= argc) {
      fprintf(stderr, "trainer: missing value for \"%s\"\n", a.c_str());
      return false;
    }
    const char *v = argv[++i];
    int fit_scale = 1;
    bool ok = true;
    if (a == "--out") o->out = v;
    else if (a == "--hidden") ok = arg_int(v, 32, 1024, &s.hidden) && s.hidden % 32 == 0;
    else if (a == "--buckets") ok = arg_int(v, 1, 8, &s.buckets);
    else if (a == "--epochs") ok = arg_int(v, 1, 100000, &s.epochs);
    else if (a == "--quantised-epochs") ok = arg_int(v, 0, 100000, &s.quantised_epochs);
    else if (a == "--batch") ok = arg_int(v, 1, 1 << 24, &s.batch);
    else if (a == "--lr") ok = arg_real(v, 0, 1, true, &s.lr);
    else if (a == "--lr-end") ok = arg_real(v, 0, 1, false, &s.lr_end);
    else if (a == "--lr-schedule") {
      s.lr_linear = std::string(v) == "linear";
      ok = s.lr_linear || std::string(v) == "cosine";
    }
    else if (a == "--score-weight") ok = arg_real(v, 0, 1, false, &s.score_weight);
    else if (a == "--validation") ok = arg_real(v, 0, 1, false, &o->validation) && o->validation < 1;
    else if (a == "--threads") ok = arg_int(v, 1, 1024, &s.threads);
    else if (a == "--seed") ok = arg_whole(v, 0, UINT64_MAX, &s.seed);
    else if (a == "--max-positions") ok = arg_whole(v, 0, UINT64_MAX, &o->max_positions);
    else if (a == "--memory") ok = arg_whole(v, 1, uint64_t(1) << 30, &o->memory_mb);
    else if (a == "--king-buckets") {
      s.kings = nnue_king_layout(v);
      ok = s.kings || std::string(v) == "none";
    }
    else if (a == "--factorise") {
      int on = 0;
      ok = arg_int(v, 0, 1, &on);
      s.factorise = on == 1;
    } else if (a == "--fit-scale") {
      ok = arg_int(v, 0, 1, &fit_scale);
      o->fit_scale = fit_scale == 1;
    } else {
      fprintf(stderr, "trainer: unknown argument \"%s\"\n", a.c_str());
      return false;
    }
    if (!ok) {
      fprintf(stderr, "trainer: bad value \"%s\" for \"%s\"\n", v, a.c_str());
      return false;
    }
  }
  if (s.kings && s.kings->buckets * s.hidden > NNUE_MAX_KING_WEIGHTS) {
    fprintf(stderr, "trainer: %d king buckets take at most %d accumulators, not %d\n", s.kings->buckets,
            NNUE_MAX_KING_WEIGHTS / s.kings->buckets / 32 * 32, s.hidden);
    return false;
  }
  if (s.factorise && !s.kings) {
    fprintf(stderr, "trainer: --factorise 1 needs --king-buckets\n");
    return false;
  }
  if (o->inputs.empty() || o->out.empty()) {
    fprintf(stderr, "trainer: --data and --out are needed\n");
    return false;
  }
  return true;
}

// The output file, opened before any work so that a path that cannot be
// written (a missing folder, a folder, a device, a FIFO) is found before
// training, not after it. An existing file keeps its bytes until the
// network is written over them; one made here is removed again when the
// run ends without a network.
class Output {
 public:
  ~Output() {
    if (fd_ >= 0) close(fd_);
    if (made_ && !written_) unlink(path_.c_str());
  }
  // False, with *why, when path cannot be written.
  bool open(const std::string &path, std::string *why) {
    path_ = path;
    // Without blocking: the open of a FIFO to write would wait for a reader.
    fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd_ < 0 && errno == ENOENT) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      made_ = fd_ >= 0;
    }
    struct stat st;
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      *why = "not a regular file to write";
      return false;
    }
    if (fd_ < 0) *why = "cannot write";
    return fd_ >= 0;
  }
  // Replaces the file's bytes with these; false on a write error.
  bool write(const std::vector<uint8_t> &bytes) {
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) return false;
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    const int fd = fd_;
    fd_ = -1;
    written_ = close(fd) == 0;
    return written_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool made_ = false, written_ = false;
};

}  // namespace

int main(int argc, char **argv) {
  Options o;
  if (!parse(argc, argv, &o)) {
    fputs("usage: trainer --data DIR|FILE... --out FILE [--hidden H (32..1024, a multiple of 32)]\n"
          "       [--buckets N (1..8)] [--epochs E (at least 1)] [--quantised-epochs Q]\n"
          "       [--batch B (at least 1)] [--lr R (above 0, at most 1)] [--lr-end F (0..1)]\n"
          "       [--lr-schedule cosine|linear] [--score-weight W (0..1)]\n"
          "       [--validation F (0, below 1)] [--threads T (1..1024)] [--seed S]\n"
          "       [--max-positions P] [--fit-scale 0|1] [--memory MB (at least 1)]\n"
          "       [--king-buckets none|1|4|5|8 (buckets x H at most 2048)] [--factorise 0|1]\n",
          stderr);
    return 2;
  }
  const TrainSettings &s = o.s;
  Output output;
  std::string why;
  if (!output.open(o.out, &why)) {
    fprintf(stderr, "trainer: %s \"%s\"\n", why.c_str(), o.out.c_str());
    return 2;
  }
  init_tables();
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&]() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  DataPlan plan;
  std::string error;
  if (!plan_data(data_files(o.inputs), o.validation, o.max_positions, s.seed, &plan, &error)) {
    fprintf(stderr, "trainer: %s\n", error.c_str());
    return 2;
  }
  const std::vector<DataRecord> &val = plan.validation;
  if (plan.train_positions == 0 || val.empty()) {
    fprintf(stderr, "trainer: no training or no validation positions\n");
    return 2;
  }
  const double k = fit_sigmoid_scale(plan.k_sample);
  TrainData train(plan, o.memory_mb << 20 >> 5);  // 32 bytes a record
  printf("positions: %llu training, %zu validation; sigmoid scale K = %.1f; read in %.0f s\n",
         (unsigned long long)train.size(), val.size(), k, elapsed());
  if (!train.held()) printf("training positions read %d MB at a time\n", int(o.memory_mb));
  fflush(stdout);

  TrainModel m;
  m.init(s.hidden, s.buckets, s.seed, s.kings);
  if (!std::isfinite(train_model(&m, &train, val, k, s, nullptr, &error))) {
    if (!error.empty())
      fprintf(stderr, "trainer: %s\n", error.c_str());
    else
      fprintf(stderr, "trainer: the training diverged (its loss is no number), nothing written\n");
    return 1;
  }
  if (o.fit_scale) {
    m.round_copies();
    m.scale = fit_output_scale(m, val);
    printf("output scale fitted to the search's scores: SCALE = %d (trained as %d)\n", m.scale,
           TRAIN_SCALE);
  }
  const std::vector<uint8_t> file = network_file(m, &error);
  if (file.empty()) {
    fprintf(stderr, "trainer: the network breaks a bound of the file: %s\n", error.c_str());
    return 1;
  }
  if (!output.write(file)) {
    fprintf(stderr, "trainer: cannot write \"%s\"\n", o.out.c_str());
    return 1;
  }
  const uint32_t sum = uint32_t(file[file.size() - 4]) | uint32_t(file[file.size() - 3]) << 8 |
                       uint32_t(file[file.size() - 2]) << 16 | uint32_t(file[file.size() - 1]) << 24;
  printf("wrote %s: %zu bytes, checksum %08x\n", o.out.c_str(), file.size(), sum);
  // The file as the engine loads and evaluates it, against the model as
  // trained (through the rounding in its last epochs) and against its float
  // weights without the rounding.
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
      const double d = std::fabs(engine[i] - m.evaluate(m.inputs(val[i])));
      within += d <= 3;
      largest = std::max(largest, d);
    }
    const double share = double(within) / double(val.size());
    printf("the engine's evaluation against the float model%s on %zu validation positions: %.2f%% "
           "within 3 cp, largest difference %.1f cp\n",
           rounded ? " (rounded weights)" : " (float weights)", val.size(), 100 * share, largest);
    if (rounded == (s.quantised_epochs > 0)) ok = share >= 0.99;
  }
  if (!ok) fprintf(stderr, "trainer: the engine's evaluation of the file is not the model's\n");
  printf("%.0f s in all\n", elapsed());
  return ok ? 0 : 1;
}
