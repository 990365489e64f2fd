#include "frontend/uci.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "frontend/commands.h"
#include "core/io.h"
#include "frontend/hash_option.h"
#include "frontend/options.h"
#include "frontend/poll.h"
#include "core/work.h"
#include "search/threads.h"
#include "search/tt.h"

Board B;

namespace {

// The engine's name and version, as "uci" and the banner give them.
constexpr char EngineName[] = "Quillfeint 3.7.1";

int Busy = 0;           // "go" or "perft" running: lines read now come from their poll
bool PerftRunning = false;  // the board is in the middle of a perft count
bool Quitting = false;  // "quit" or the end of input arrived during a search or a count
bool Draining = false;  // the deferred lines are being run
bool Released = false;  // "stop" arrived since the current "go" began
// Lines that would change the board or the hash table under a running
// search, kept to run in order once "bestmove" has been written.
std::deque<std::string> Deferred;

bool do_uci(const char *) {
  my_send("id name %s\n", EngineName);
  my_send("id author the Quillfeint developers\n");
  option_list();
  my_send("uciok\n");
  return true;
}

bool do_isready(const char *) {
  my_send("readyok\n");
  return true;
}

bool do_ucinewgame(const char *) {
  if (AutoClearHash) tt_clear();
  clear_worker_histories();
  return true;
}

bool do_setoption(const char *args) {
  cmd_setoption(args);
  return true;
}

bool do_stop(const char *) {
  stop_work();
  Released = true;
  return true;
}

bool do_quit(const char *) { return false; }

bool do_ponderhit(const char *) {
  cmd_ponderhit();
  return true;
}

// Accepted and ignored: the engine prints nothing more in debug mode and
// needs no registration.
bool do_debug(const char *) { return true; }
bool do_register(const char *) { return true; }

// Runs a command that serves input while it works ("go", "perft"): lines
// that would change what it works on wait, and run in order after it.
// Returns false when the program is to end.
bool run_busy(void (*command)(const char *), const char *args) {
  Busy++;
  command(args);
  Busy--;
  if (Quitting) return false;  // the program ends; deferred lines are dropped
  if (Busy == 0 && !Draining) {
    Draining = true;
    while (!Deferred.empty()) {
      std::string next = std::move(Deferred.front());
      Deferred.pop_front();
      if (!run_command(next)) {
        Draining = false;
        return false;
      }
    }
    Draining = false;
  }
  return true;
}

bool do_go(const char *args) {
  Released = false;
  return run_busy(cmd_go, args);
}

// The count polls the input and stops as a search does: "stop" and the end
// of the program set the work's stop flag.
void perft_busy(const char *args) {
  PerftRunning = true;
  cmd_perft(args);
  PerftRunning = false;
}

bool do_position(const char *args) {
  cmd_position(args);
  return true;
}

bool do_perft(const char *args) { return run_busy(perft_busy, args); }

bool do_eval(const char *) {
  cmd_eval();
  return true;
}

bool do_probe(const char *) {
  cmd_probe();
  return true;
}

struct Command {
  const char *name;
  bool (*run)(const char *args);  // false: the program is to end
};

const Command Commands[] = {
    {"go", do_go},
    {"uci", do_uci},
    {"setoption", do_setoption},
    {"ucinewgame", do_ucinewgame},
    {"position", do_position},
    {"isready", do_isready},
    {"quit", do_quit},
    {"stop", do_stop},
    {"eval", do_eval},
    {"probe", do_probe},
    {"perft", do_perft},
    {"debug", do_debug},
    {"register", do_register},
    {"ponderhit", do_ponderhit},
};

// Whether the command changes the tables or threads a search uses, or
// what it reads (the options marked so): a new game, or such an option.
bool changes_search(const char *token, const char *args) {
  if (strcmp(token, "ucinewgame") == 0) return true;
  if (strcmp(token, "setoption") != 0) return false;
  std::string button;
  if (setoption_button(args, &button)) return option_find(button.c_str())->waits;
  std::string copy(args);
  char *name, *value;
  if (!setoption_parse(copy.data(), &name, &value)) return false;
  const OptionRecord *o = option_find(name);
  return o && o->waits;
}

// During a search these wait for "bestmove": they would change the board or
// what the search uses, or, as "probe" does, play moves on the board. During
// a perft "eval" waits too: the board is somewhere inside the count's tree.
bool must_wait(const char *token, const char *args) {
  if (strcmp(token, "position") == 0 || strcmp(token, "go") == 0 || strcmp(token, "perft") == 0 ||
      strcmp(token, "probe") == 0)
    return true;
  if (PerftRunning && strcmp(token, "eval") == 0) return true;
  return changes_search(token, args);
}

}  // namespace

std::string command_text(const std::string &raw) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

bool run_command(const std::string &raw) {
  std::string line = command_text(raw);
  // Only a line that is empty or all spaces ends the program as "quit" does;
  // a NUL byte ends the command's text, but a line that holds one is not empty.
  if (line.find_first_not_of(' ') == std::string::npos) return false;
  const char *text = line.c_str();
  text += strspn(text, " ");
  size_t length = strcspn(text, " ");
  std::string token(text, length);
  const char *args = text[length] ? text + length + 1 : "";
  if (Busy > 0 && must_wait(token.c_str(), args)) {
    Deferred.push_back(line);
    return true;
  }
  // "bestmove" does not wait for the helpers to leave the search: this does.
  if (changes_search(token.c_str(), args)) settle_helpers();
  for (const Command &c : Commands)
    if (token == c.name) return c.run(args);
  my_send("loop_step(): unknown command \"%s\"\n", token.c_str());
  return true;
}

void print_banner() {
  my_send("\n%s by the Quillfeint developers\n"
          "UCI chess engine: type \"uci\" to begin, \"quit\" to leave.\n\n",
          EngineName);
}

bool loop_step() {
  std::string line;  // each call has its own: the poll nests calls inside "go"
  if (!read_input_line(&line)) return false;
  return run_command(line);
}

void event() {
  if (work_stopped() || Quitting) return;
  while (input_available()) {
    if (!loop_step()) {
      // "quit" or the end of input: stop now, end once "bestmove" is out.
      Quitting = true;
      stop_work();
      return;
    }
    if (work_stopped()) return;
  }
}

void wait_for_release() {
  while (!Released && !Quitting)
    if (!loop_step()) Quitting = true;  // "quit" or the end of input: answer, then end
}

void release_bestmove() { Released = true; }

void reset_command_loop() {
  Busy = 0;
  PerftRunning = Quitting = Draining = Released = false;
  Deferred.clear();
}

void main_loop() {
  option_init();
  fflush(stdout);
  setvbuf(stdout, nullptr, _IONBF, 0);
  hash_from_option();  // made resident now, not under the first search's clock
  load_fen(&B, StartFen);
  Work.poll = event;
  while (loop_step()) {
  }
  settle_helpers();
  tt_free();
}
