#include "shard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/regular_file.h"
#include "frontend/numbers.h"
#include "record.h"

namespace {

// A state line as this tool writes it: three numbers, one space between,
// positions of 32 bytes, at least one game and not beyond what a run plays.
bool parse_state_line(const std::string &line, ShardState *st) {
  uint64_t v[3];
  size_t from = 0;
  for (int i = 0; i < 3; i++) {
    const size_t end = i < 2 ? line.find(' ', from) : line.size();
    if (end == std::string::npos) return false;
    const Number n = read_number(line.substr(from, end - from).c_str(), DigitsOnly);
    if (n.fault != NoFault || n.magnitude == UINT64_MAX) return false;
    v[i] = n.magnitude;
    from = end + 1;
  }
  *st = {v[0], v[1], v[2]};
  return st->games >= 1 && st->games <= MAX_SHARD_GAMES && st->positions <= UINT64_MAX / DATA_RECORD_BYTES &&
         st->bytes == st->positions * DATA_RECORD_BYTES;
}

// The whole content of a state file into *text; false with *fault when it
// is missing, no regular file or unreadable.
bool read_state_text(const std::string &path, std::string *text, FileFault *fault) {
  FILE *f = fopen_regular_file(path.c_str(), fault);
  if (!f) return false;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) text->append(chunk, got);
  const bool ok = !ferror(f);
  fclose(f);
  if (!ok) *fault = FileFault::CannotOpen;
  return ok;
}

std::string quoted(const std::string &s) { return "\"" + s + "\""; }

// Opens path to read and write, made when missing, cut to bytes and placed
// at its end.
FILE *open_cut(const std::string &path, uint64_t bytes) {
  FILE *f = fopen(path.c_str(), "r+b");
  if (!f) f = fopen(path.c_str(), "w+b");
  if (!f) return nullptr;
  if (ftruncate(fileno(f), off_t(bytes)) != 0 || fseek(f, 0, SEEK_END) != 0) {
    fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace

std::string shard_path(const std::string &dir, int w, const char *ext) {
  char name[32];
  snprintf(name, sizeof name, "/shard-%02d.%s", w, ext);
  return dir + name;
}

bool find_resume_point(const std::string &dir, int w, ResumePoint *p, std::string *error) {
  *p = ResumePoint{};
  const std::string bin = shard_path(dir, w, "bin"), state = shard_path(dir, w, "state");
  uint64_t shard_bytes = 0;
  struct stat st;
  if (stat(bin.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      *error = "not a regular file " + quoted(bin);
      return false;
    }
    shard_bytes = uint64_t(st.st_size);
  }
  const uint64_t whole = shard_bytes / DATA_RECORD_BYTES;
  std::string text;
  FileFault fault;
  if (!read_state_text(state, &text, &fault)) {
    if (fault != FileFault::Missing) {
      *error = std::string(file_fault_text(fault)) + " " + quoted(state);
      return false;
    }
    if (whole > 0) {
      *error = quoted(bin) + " holds " + std::to_string(whole) + " records but has no state " + quoted(state);
      return false;
    }
  }
  // Lines count games one by one and never fewer positions, so the lines
  // whose records the shard holds are the first ones.
  ShardState prev, first;
  int line_no = 0;
  for (size_t pos = 0, nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
    const std::string line = text.substr(pos, nl - pos);
    ShardState s;
    line_no++;
    if (!parse_state_line(line, &s) ||
        (line_no > 1 && (s.games != prev.games + 1 || s.positions < prev.positions))) {
      *error = quoted(state) + " line " + std::to_string(line_no) +
               " is not a state this tool writes: " + quoted(line.substr(0, 80));
      return false;
    }
    if (line_no == 1) first = s;
    if (s.positions <= whole) {
      p->state = s;
      p->state_bytes = nl + 1;
    }
    prev = s;
  }
  if (line_no > 0 && p->state_bytes == 0 && first.games != 1) {
    *error = quoted(bin) + " holds " + std::to_string(whole) + " whole records, fewer than the " +
             std::to_string(first.positions) + " of game " + std::to_string(first.games) +
             " in its state, and where its earlier games end is not known";
    return false;
  }
  p->dropped = whole - p->state.positions;
  // Every record kept must be a position: a shard that lost its data (zeros
  // after a crash, another file) is refused rather than continued.
  if (p->state.positions == 0) return true;
  DataReader reader;
  if (!reader.start(bin, error)) return false;
  std::vector<DataRecord> block;
  for (uint64_t left = p->state.positions; left > 0; left -= block.size()) {
    if (!reader.next(size_t(std::min<uint64_t>(left, 65536)), &block, error)) return false;
    if (block.empty()) {
      *error = "cannot read " + quoted(bin);
      return false;
    }
  }
  return true;
}

bool resume_shard(const std::string &dir, int w, const ResumePoint &p, FILE **shard, FILE **state,
                  std::string *error) {
  const std::string bin = shard_path(dir, w, "bin"), log = shard_path(dir, w, "state");
  *shard = open_cut(bin, p.state.bytes);
  *state = *shard ? open_cut(log, p.state_bytes) : nullptr;
  if (*state) return true;
  *error = "cannot write " + quoted(*shard ? log : bin);
  if (*shard) fclose(*shard);
  *shard = nullptr;
  return false;
}

bool append_state(FILE *state, const ShardState &st) {
  return fprintf(state, "%llu %llu %llu\n", (unsigned long long)st.games,
                 (unsigned long long)st.positions, (unsigned long long)st.bytes) > 0 &&
         fflush(state) == 0;
}

ShardState last_state(const std::string &dir, int w) {
  ShardState st;
  FileFault fault;
  uint64_t size = 0;
  FILE *f = fopen_regular_file(shard_path(dir, w, "state").c_str(), &fault, &size);
  if (!f) return st;
  // A line is at most 62 characters: the last two fit in 128 bytes.
  char tail[129];
  const uint64_t from = size > 128 ? size - 128 : 0;
  size_t got = 0;
  if (fseek(f, long(from), SEEK_SET) == 0) got = fread(tail, 1, 128, f);
  fclose(f);
  std::string text(tail, got);
  const size_t end = text.rfind('\n');
  if (end == std::string::npos || end == 0) return st;
  const size_t start = text.rfind('\n', end - 1);
  const size_t begin = start == std::string::npos ? 0 : start + 1;
  if (start == std::string::npos && from > 0) return st;  // the line began before the tail
  ShardState s;
  if (parse_state_line(text.substr(begin, end - begin), &s)) st = s;
  return st;
}
