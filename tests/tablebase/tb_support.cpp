/*
 * Gives the table tests their files and an independent check of probe results. Scratch folders
 * hold whole, cut or altered copies of the fixtures until they are destroyed, opening returns what
 * was printed to stdout, and a position's result is rebuilt from its children's probes, which
 * needs the tables already open.
 */
#include "tb_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "movegen/movegen.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"

namespace fs = std::filesystem;

namespace tb_test {

std::string fixture_folder() { return std::string(QF_FIXTURES) + "/syzygy"; }

ScratchFolder::ScratchFolder() {
  static std::atomic<int> serial{0};
  // The serial keeps folders of one process apart even when an address is reused.
  fs::path p = fs::temp_directory_path() /
               ("qf-tb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(serial++) + "-" + std::to_string(uintptr_t(this)));
  fs::create_directories(p);
  path_ = p.string();
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // With the error code a failed removal does not throw out of the destructor.
  fs::remove_all(path_, ec);
}

void ScratchFolder::write(const std::string &name, const std::string &bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << bytes;
}

void ScratchFolder::copy(const std::string &fixture, const std::string &as, long size) const {
  std::ifstream in(fixture_folder() + "/" + fixture, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string s = bytes.str();
  // A size beyond the file's end pads it with zero bytes.
  if (size >= 0) s.resize(size_t(size));
  write(as.empty() ? fixture : as, s);
}

std::string open_output(const std::string &paths) {
  // Text still buffered from before would otherwise land in the capture.
  fflush(stdout);
  ::testing::internal::CaptureStdout();
  tb_open(paths);
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

int best_of_children(Board *b) {
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  if (end == list) return b->st->checkers ? -2 : 0;
  // Below every result, so the first child always replaces it.
  int best = -3;
  for (move *m = list; m < end; m++) {
    play(b, *m);
    int v = 0, d = 0;
    if (b->st->rule50 == 0) {
      EXPECT_TRUE(tb_probe_wdl(b, &v));
    } else {
      EXPECT_TRUE(tb_probe_dtz(b, &d));
      int plies = d < 0 ? -d : d;
      // The move played counts as one ply: a child at -17 gives 18 <= 100, so v is -2 and the
      // parent gets 2; at -100 it gets only 1.
      v = d == 0 ? 0 : (plies + 1 <= 100 ? 2 : 1) * (d > 0 ? 1 : -1);
    }
    undo(b);
    best = std::max(best, -v);
  }
  return best;
}

// The tests run from the build tree; the shared folder is next to the
// source tree.
static fs::path shared_path() { return fs::path(QF_FIXTURES) / ".." / ".." / ".." / "shared" / "syzygy"; }

std::string shared_folder() {
  fs::path p = shared_path();
  std::error_code ec;
  return fs::exists(p / "KQvKR.rtbw", ec) ? p.string() : std::string();
}

std::string shared_folder_missing() {
  return "no 3- and 4-piece tables (no KQvKR.rtbw) in " + shared_path().lexically_normal().string() +
         ", the shared folder beside the project";
}

}  // namespace tb_test
