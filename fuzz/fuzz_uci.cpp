// The command loop fed the fuzzer's bytes as its standard input, lines split
// at newlines exactly as the engine's own reader splits them. The lines also
// reach a running search through its input poll, so the commands that act
// during a search and those that wait for "bestmove" are both exercised.
//
// Each input must run in milliseconds, so some lines are rewritten as they
// are read: every search gets a node budget of its own (its other limits
// stay), perft depths above 2 become 2, Hash sizes above 4 MB become 4, and
// the searches past the first few become "isready".
// A line that would end the program stays unread while a search runs, so the
// search ends on its budget and the loop meets the line; the engine's state
// thus never carries the end of the program from one input to the next.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/work.h"
#include "frontend/commands.h"
#include "frontend/info_lines.h"
#include "frontend/numbers.h"
#include "frontend/hash_option.h"
#include "frontend/options.h"
#include "frontend/poll.h"
#include "frontend/uci.h"
#include "fuzz_common.h"
#include "search/control.h"
#include "search/report.h"
#include "search/tt.h"

namespace {

constexpr uint64_t NodeBudget = 1500;  // past the first poll, stopped at the second
constexpr int MaxSearches = 8;         // further "go" and "perft" lines become "isready"
constexpr int MaxHashMb = 4;

const char *Data = nullptr;
size_t Size = 0, Pos = 0;
int Searches = 0;

// The next raw line, without its newline; false at the end of the input.
bool peek_line(std::string *line, size_t *next) {
  if (Pos >= Size) return false;
  const char *start = Data + Pos;
  const void *nl = memchr(start, '\n', Size - Pos);
  size_t len = nl ? size_t(static_cast<const char *>(nl) - start) : Size - Pos;
  line->assign(start, len);
  *next = Pos + len + (nl ? 1 : 0);
  return true;
}

// The command word and its arguments as the loop takes them apart.
void split(const std::string &raw, std::string *word, std::string *args) {
  std::string line = command_text(raw);
  const char *text = line.c_str();
  text += strspn(text, " ");
  size_t len = strcspn(text, " ");
  word->assign(text, len);
  args->assign(text[len] ? text + len + 1 : "");
}

// Whether running the line ends the program ("quit", a line of spaces).
bool ends_program(const std::string &line) {
  std::string word, args;
  split(line, &word, &args);
  return line.find_first_not_of(' ') == std::string::npos || word == "quit";
}

// Rewrites the line as it is to run.
void bound(std::string *line) {
  std::string word, args;
  split(*line, &word, &args);
  if (word == "go") {
    GoParams p;
    bool complete = parse_go(args.c_str(), &p);
    if (++Searches > MaxSearches) {
      *line = "isready";
      return;
    }
    uint64_t nodes = p.nodes == 0 ? NodeBudget : std::min(p.nodes, NodeBudget);
    if (complete) {
      *line = "go " + args + " nodes " + std::to_string(nodes);  // the last "nodes" wins
    } else {
      // The last word is a parameter without its value; it stays last, so
      // that its message comes and the search still runs on the budget.
      size_t end = args.find_last_not_of(' ') + 1;
      size_t start = args.find_last_of(' ', end - 1) + 1;  // npos + 1: the whole of it
      *line = "go nodes " + std::to_string(nodes) + " " + args.substr(start, end - start);
    }
  } else if (word == "perft") {
    std::string depth = args.substr(args.find_first_not_of(' ') == std::string::npos
                                        ? args.size()
                                        : args.find_first_not_of(' '));
    int d = read_int(depth.c_str());
    if (d >= 2 && d <= GAME_STACK) *line = ++Searches > MaxSearches ? "isready" : "perft 2";
  } else if (word == "setoption") {
    std::string copy = args;
    char *name, *value;
    if (setoption_parse(copy.data(), &name, &value) && strcmp(name, "Hash") == 0) {
      std::string old = option_get_string("Hash");
      option_set("Hash", value);
      if (hash_megabytes() > MaxHashMb) *line = "setoption name Hash value " + std::to_string(MaxHashMb);
      option_set("Hash", old.c_str());
    }
  }
}

}  // namespace

// The engine's standard input, served from the fuzzer's bytes.
bool read_input_line(std::string *line) {
  size_t next;
  if (!peek_line(line, &next)) return false;
  Pos = next;
  bound(line);
  return true;
}

bool input_available() {
  std::string line;
  size_t next;
  return peek_line(&line, &next) && !ends_program(line);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init_engine();
  Data = reinterpret_cast<const char *>(data);
  Size = size;
  Pos = 0;
  Searches = 0;

  // The state a fresh engine starts in, with a small hash table.
  reset_command_loop();
  option_init();
  option_set("Hash", "1");
  hash_from_option();
  tt_clear();
  Control.verbose = true;
  AutoClearHash = false;
  TimeBuffer = 100;
  load_fen(&B, StartFen);
  Work.poll = event;
  install_report_receiver(print_report);  // the info lines a session writes, as main() sets it

  while (loop_step()) {
  }
  fuzz_require_consistent(&B, "after the session:");
  return 0;
}
