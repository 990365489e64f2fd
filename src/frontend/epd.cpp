// The EPD runner: searches each position of a test file and counts how often
// the engine's move is one of the file's best moves ("bm").
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/bench.h"
#include "core/io.h"
#include "movegen/notation.h"
#include "search/id.h"
#include "search/control.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

Board EpdBoard;  // large: kept out of the stack

// Reads one whole line, however long, without its line end. False at the end
// of the file.
bool read_line(FILE *f, std::string *line) {
  line->clear();
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, f)) {
    line->append(chunk);
    if (line->back() == '\n') break;
  }
  if (line->empty()) return false;
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  return true;
}

bool is_blank(const std::string &s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

// A whole-move comparison: a pawn move e4 must not count as Be4 or Bxe4, nor
// a king move f1 as Rf1, which a plain text search would allow.
bool epd_move_matches(const char *field, const char *san) {
  size_t san_len = std::strlen(san);
  const char *end = field + std::strcspn(field, ";");
  for (const char *s = field; s < end;) {
    while (s < end && *s == ' ') s++;
    const char *t = s;
    while (t < end && *t != ' ') t++;
    if (t > s && size_t(t - s) == san_len && std::memcmp(s, san, san_len) == 0) return true;
    s = t;
  }
  return false;
}

void run_epd(const char *path, uint64_t hash_bytes, int time, uint64_t nodes) {
  FILE *f = std::fopen(path, "r");
  if (!f) my_fatal("Could not open EPD file %s\n", path);
  bench_alloc_hash("run_epd", hash_bytes);
  Control.verbose = false;
  const SearchLimits limits{time, time};
  unsigned lines = 0, solved = 0;
  std::string line;
  while (read_line(f, &line)) {
    if (is_blank(line)) continue;
    const char *text = line.c_str();
    if (!load_fen(&EpdBoard, text)) my_fatal("bad position line %u\n", lines + 1);
    move best = think(&EpdBoard, &limits, nodes, 0);
    char san[8] = "0000";  // no legal move at the root
    if (!(best == NoMove)) move_to_san(&EpdBoard, best, san);
    lines++;

    const char *bm = std::strstr(text, "bm ");
    if (!bm) my_fatal("missing \"bm\" line %u\n", lines);
    const char *field = bm + 3;
    const char *semicolon = std::strchr(field, ';');
    if (!semicolon) my_fatal("missing \";\" line %u\n", lines);
    if (epd_move_matches(field, san)) {
      solved++;
    } else {
      int position_len = std::max(0, int(bm - text) - 1);  // cut before the space ahead of "bm "
      printf("played %s instead of %.*s in this position %.*s\n", san, int(semicolon - field),
             field, position_len, text);
    }
  }
  tt_free();
  std::fclose(f);
  printf("result = %u/%u\n", solved, lines);
}
