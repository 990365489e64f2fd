// The EPD runner: searches each position of a test file and counts how often
// the engine's move is one of the file's best moves ("bm").
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/io.h"
#include "core/regular_file.h"
#include "frontend/mode_hash.h"
#include "frontend/epd.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "search/control.h"
#include "search/request.h"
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

std::vector<EpdOperation> epd_operations(const std::string &line) {
  const size_t n = line.size();
  auto blank = [&](size_t i) { return line[i] == ' ' || line[i] == '\t'; };
  auto skip_blanks = [&](size_t i) {
    while (i < n && blank(i)) i++;
    return i;
  };
  auto word_end = [&](size_t i) {
    while (i < n && !blank(i) && line[i] != ';') i++;
    return i;
  };
  size_t i = 0;
  for (int field = 0; field < 4; field++) i = word_end(skip_blanks(i));
  // A full FEN's halfmove clock and move number: no opcode is a number.
  for (int field = 0; field < 2; field++) {
    size_t s = skip_blanks(i), e = word_end(s);
    if (e == s || line.find_first_not_of("0123456789", s) < e) break;
    i = e;
  }
  std::vector<EpdOperation> ops;
  for (i = skip_blanks(i); i < n; i = skip_blanks(i)) {
    EpdOperation op;
    op.start = i;
    size_t e = word_end(i);
    op.opcode = line.substr(i, e - i);
    i = skip_blanks(e);
    const size_t operands = i;
    while (i < n && line[i] != ';') {
      std::string word;
      if (line[i] == '"') {  // a string; a backslash makes the next character plain
        for (i++; i < n && line[i] != '"'; i++) {
          if (line[i] == '\\' && i + 1 < n) i++;
          word += line[i];
        }
        if (i < n) i++;  // the closing quote
      } else {
        e = word_end(i);
        word = line.substr(i, e - i);
        i = e;
      }
      op.operands.push_back(word);
      i = skip_blanks(i);
    }
    size_t text_end = i;
    while (text_end > operands && blank(text_end - 1)) text_end--;
    op.text = line.substr(operands, text_end - operands);
    op.closed = i < n;
    if (op.closed) i++;
    ops.push_back(std::move(op));
  }
  return ops;
}

bool epd_names_move(const Board *b, const std::vector<std::string> &moves, move m) {
  move named[MAX_MOVES];
  for (const std::string &text : moves) {
    int k = text_to_moves(b, text, CoordinatesOrAlgebraic, named);
    if (std::find(named, named + k, m) != named + k) return true;
  }
  return false;
}

namespace {

// The first operation with this opcode, or null.
const EpdOperation *find_op(const std::vector<EpdOperation> &ops, const char *opcode) {
  for (const EpdOperation &op : ops)
    if (op.opcode == opcode) return &op;
  return nullptr;
}

// Says which moves of op name no legal move of b: the file has a typing error
// or the wrong position, and the move can never match.
void warn_unknown_moves(const Board *b, const EpdOperation &op, unsigned line) {
  move named[MAX_MOVES];
  for (const std::string &text : op.operands) {
    if (text_to_moves(b, text, CoordinatesOrAlgebraic, named) == 0)
      std::fprintf(stderr, "run_epd(): no legal move \"%s\" for %s line %u\n", text.c_str(),
                   op.opcode.c_str(), line);
  }
}

// The line up to the operation, without the blanks before it.
int position_length(const std::string &line, const EpdOperation &op) {
  size_t e = op.start;
  while (e > 0 && (line[e - 1] == ' ' || line[e - 1] == '\t')) e--;
  return int(e);
}

}  // namespace

void run_epd(const char *path, uint64_t hash_bytes, int time, uint64_t nodes) {
  // A FIFO or a device could block or never end, a folder reads as no
  // positions at all: only a regular file is a test file.
  FileFault fault;
  FILE *f = fopen_regular_file(path, &fault);
  if (fault == FileFault::NotRegular) my_fatal("run_epd(): not a regular file \"%s\"\n", path);
  if (!f) my_fatal("Could not open EPD file %s\n", path);
  bench_alloc_hash("run_epd", hash_bytes);
  Control.verbose = false;
  SearchRequest request;
  request.budget = TimeBudget{time, time};
  request.nodes = nodes;
  unsigned lines = 0, solved = 0;
  std::string line;
  while (read_line(f, &line)) {
    if (is_blank(line)) continue;
    const char *text = line.c_str();
    // A line whose castling rights standard chess cannot have is a Chess960
    // position; any other is read exactly as before.
    if (!load_fen(&EpdBoard, text, true)) my_fatal("bad position line %u\n", lines + 1);
    if (castling_is_standard(&EpdBoard)) load_fen(&EpdBoard, text, false);
    EpdBoard.fen_clock = fen_clock_of(text);
    lines++;
    const std::vector<EpdOperation> ops = epd_operations(line);
    const EpdOperation *bm = find_op(ops, "bm"), *am = find_op(ops, "am");
    if (!bm && !am) my_fatal("missing \"bm\" line %u\n", lines);
    if ((bm && !bm->closed) || (am && !am->closed)) my_fatal("missing \";\" line %u\n", lines);
    for (const EpdOperation *op : {bm, am})
      if (op) warn_unknown_moves(&EpdBoard, *op, lines);

    move best = think(&EpdBoard, request);
    char san[8] = "0000";  // no legal move at the root
    if (!(best == NoMove)) move_to_san(&EpdBoard, best, san);
    if (bm && !epd_names_move(&EpdBoard, bm->operands, best)) {
      my_send("played %s instead of %s in this position %.*s\n", san, bm->text.c_str(),
             position_length(line, *bm), text);
    } else if (am && epd_names_move(&EpdBoard, am->operands, best)) {
      my_send("played %s instead of avoiding %s in this position %.*s\n", san, am->text.c_str(),
             position_length(line, *am), text);
    } else {
      solved++;
    }
  }
  settle_helpers();
  tt_free();
  std::fclose(f);
  my_send("result = %u/%u\n", solved, lines);
}
