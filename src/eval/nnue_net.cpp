// The loaded network and the choice of evaluation.
#include "eval/nnue_net.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/io.h"

// Keeps one loaded network and a separate on/off switch, and derives from both the pointer the
// evaluation reads. Loaded owns the network, while NnueInUse only borrows it and is null when the
// switch is off. Both functions recompute that pointer after changing their part of the state.
const NnueNet *NnueInUse = nullptr;

namespace {

std::unique_ptr<NnueNet> Loaded;
bool Using = false;

}  // namespace

bool nnue_load(const char *path, bool quiet) {
  const bool builtin = !path || !*path || std::strcmp(path, "<empty>") == 0;
  std::string why;
  std::unique_ptr<NnueNet> net = builtin ? nnue_parse(NnueDefaultBytes, NnueDefaultSize, &why)
                                         : nnue_read_file(path, &why);
  if (!net) {
    my_send("info string nnue_load(): %s \"%s\"\n", why.c_str(), builtin ? "<built-in>" : path);
    return false;
  }
  Loaded = std::move(net);
  // The assignment above destroyed the previous network, so a pointer to it must be replaced at
  // once; with the switch off it stays null.
  NnueInUse = Using ? Loaded.get() : nullptr;
  if (quiet) return true;
  if (Loaded->king_buckets)
    my_send("info string network %d accumulators per view, %d output buckets, %d king buckets \"%s\"\n",
            Loaded->hidden, Loaded->buckets, Loaded->king_buckets, builtin ? "<built-in>" : path);
  else
    my_send("info string network %d accumulators per view, %d output buckets \"%s\"\n", Loaded->hidden,
            Loaded->buckets, builtin ? "<built-in>" : path);
  return true;
}

void nnue_use(bool on) {
  Using = on;
  if (on && !Loaded) nnue_load(nullptr, true);
  NnueInUse = Using ? Loaded.get() : nullptr;
}
