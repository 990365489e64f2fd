// The command line: the settings after the mode, and the choice between
// "bench" and the EPD runner.
#include "frontend/command_line.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/io.h"
#include "eval/nnue_net.h"
#include "frontend/bench.h"
#include "frontend/epd.h"
#include "frontend/numbers.h"
#include "frontend/hash_option.h"
#include "frontend/options.h"
#include "search/tb_search.h"
#include "search/threads.h"
#include "tablebase/catalog.h"

namespace {

// The value of a setting when it is a whole decimal number (digits and
// nothing else), saturated to the largest value; false otherwise.
bool read_setting(const char *text, uint64_t *value) {
  const Number n = read_number(text, DigitsOnly);
  *value = n.magnitude;
  return n.fault == NoFault;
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
    if (std::strncmp(a, "syzygy=", 7) == 0) {
      cl.syzygy = a + 7;
    } else if (std::strcmp(a, "nnue") == 0 || std::strncmp(a, "nnue=", 5) == 0) {
      cl.nnue = true;
      cl.nnue_file = a[4] ? a + 5 : "";
    } else if ((p = std::strstr(a, "hash="))) {
      if (!read_setting(p + 5, &v)) {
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
      if (!read_setting(p + 5, &v)) {
        unusable(a, "time");
        cl.time = CommandLine{}.time;
        continue;
      }
      cl.time = v > uint64_t(INT_MAX) ? INT_MAX : int(v);
    } else if ((p = std::strstr(a, "nodes="))) {
      if (!read_setting(p + 6, &v)) {
        unusable(a, "node budget");
        cl.nodes = CommandLine{}.nodes;
        continue;
      }
      cl.nodes = v;
    } else if ((p = std::strstr(a, "threads="))) {
      if (!read_setting(p + 8, &v)) {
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
  if (cl.nnue) {
    // A file that cannot be used is named; the built-in network is used then.
    if (!cl.nnue_file.empty()) nnue_load(cl.nnue_file.c_str());
    nnue_use(true);
  }
  if (!bench && !cl.syzygy.empty()) {
    tb_open(cl.syzygy);
    tb_settings_changed();
  }
  if (bench)
    benchmark(cl.hash_bytes);
  else
    run_epd(argv[1], cl.hash_bytes, cl.time, cl.nodes);
  return 0;
}
