// A table file from the fuzzer: its first line is the file's name (such as
// "KRvK.rtbz"), the rest its bytes. Written into a folder of its own that is
// opened before the test data's tables, so that it stands in for theirs;
// then positions of its material are probed (result, distance, the ranking
// of the root moves). Whatever the bytes, the opening and the probes end,
// read nothing outside the file and leave the board as it was.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_common.h"
#include "movegen/movegen.h"
#include "support/board_check.h"
#include "tablebase/probe.h"
#include "tablebase/root.h"
#include "tablebase/tb_file.h"
#include "tablebase/catalog.h"

namespace {

// The folder of the fuzzed file, made once per run.
const std::string &folder() {
  static std::string path = [] {
    char name[] = "/tmp/qf-fuzz-table-XXXXXX";
    fuzz_require(mkdtemp(name) != nullptr, "no temporary folder");
    return std::string(name);
  }();
  return path;
}

// A name that stays inside the folder: letters and one dot, 16 at most.
bool plain_name(const std::string &name) {
  if (name.empty() || name.size() > 16 || name[0] == '.') return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.')) return false;
  return true;
}

// A small generator seeded by the input, so that a finding replays.
uint64_t next_random(uint64_t *s) {
  *s ^= *s << 13;
  *s ^= *s >> 7;
  *s ^= *s << 17;
  return *s;
}

// A FEN with the material's pieces on squares drawn from *seed (pawns off
// the first and last ranks), either side to move; load_fen refuses what is
// no legal position.
std::string random_fen(uint64_t material, uint64_t *seed) {
  static const char Letters[2][7] = {"PNBRQK", "pnbrqk"};
  char board[64];
  for (char &c : board) c = 0;
  for (int colour = 0; colour < 2; colour++)
    for (int kind = 0; kind < 6; kind++)
      for (int n = int(material >> (4 * (6 * colour + kind))) & 15; n > 0; n--)
        for (;;) {
          int sq = int(next_random(seed) % 64);
          if (board[sq] || (kind == 0 && (sq < 8 || sq >= 56))) continue;
          board[sq] = Letters[colour][kind];
          break;
        }
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      char c = board[8 * rank + file];
      if (!c) {
        empty++;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += next_random(seed) & 1 ? " b - - 0 1" : " w - - 0 1";
  return fen;
}

Board Probed;  // large: kept out of the stack

void probe_all(Board *b) {
  BoardSnapshot before = take_snapshot(b);
  int v;
  tb_probe_wdl(b, &v);
  tb_probe_dtz(b, &v);
  move list[MAX_MOVES];
  int n = int(gen_moves(b, list) - list);
  TbRootRank rank;
  tb_rank_root(b, list, n, true, &rank);
  ::testing::AssertionResult r = board_restored(b, before);
  fuzz_require(bool(r), "probe: board not restored:", r.message());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init_engine();
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t eol = input.find('\n');
  if (eol == std::string::npos) return 0;
  std::string name = input.substr(0, eol);
  if (!plain_name(name)) return 0;

  std::string path = folder() + "/" + name;
  std::FILE *out = std::fopen(path.c_str(), "wb");
  fuzz_require(out != nullptr, "cannot write", path.c_str());
  std::fwrite(data + eol + 1, 1, size - eol - 1, out);
  std::fclose(out);

  tb_open(folder() + ":" + QF_TABLES, true);
  uint64_t seed = 0x9e3779b97f4a7c15ull ^ size;
  for (size_t i = 0; i < size; i += 61) seed = seed * 31 + data[i];
  uint64_t material = tb_name_material(name.substr(0, name.find('.')).c_str());
  for (int tries = 0, probed = 0; material && tries < 64 && probed < 12; tries++) {
    if (!seed) seed = 1;
    if (!load_fen(&Probed, random_fen(material, &seed).c_str())) continue;
    probed++;
    probe_all(&Probed);
  }
  tb_close();
  std::remove(path.c_str());
  return 0;
}
