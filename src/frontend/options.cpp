#include "frontend/options.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/io.h"
#include "eval/nnue_net.h"
#include "frontend/numbers.h"
#include "frontend/uci.h"
#include "tablebase/tables.h"
#include "search/control.h"
#include "search/tb_search.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

void on_hash(const char *value);
void on_threads(const char *value);
void on_verbose(const char *) { Control.verbose = option_get_bool("Verbose"); }
void on_auto_clear(const char *) { AutoClearHash = option_get_bool("AutoClearHash"); }
void on_time_buffer(const char *) { TimeBuffer = option_get_int("TimeBuffer"); }
void on_ponder(const char *) { Ponder = option_get_bool("Ponder"); }
void on_clear_hash(const char *) { clear_hash(); }
void on_multipv(const char *);
void on_skill(const char *);
void on_chess960(const char *);
void on_analyse(const char *) { AnalyseMode = option_get_bool("UCI_AnalyseMode"); }
void on_syzygy_path(const char *);
void on_syzygy_depth(const char *);
void on_syzygy_rule(const char *) { TbUse.rule50 = option_get_bool("Syzygy50MoveRule"); }
void on_syzygy_limit(const char *);
void on_show_wdl(const char *) { ShowWDL = option_get_bool("UCI_ShowWDL"); }
void on_limit_strength(const char *) { LimitStrength = option_get_bool("UCI_LimitStrength"); }
void on_elo(const char *);
void on_use_nnue(const char *) { nnue_use(option_get_bool("Use NNUE")); }
void on_eval_file(const char *);

}  // namespace

OptionRecord Option[] = {
    {"Hash", "32", "spin", "min 1 max 8192", true, on_hash},
    {"Threads", "1", "spin", "min 1 max " QF_MAX_THREADS_TEXT, true, on_threads},
    {"Verbose", "true", "check", nullptr, false, on_verbose},
    {"AutoClearHash", "false", "check", nullptr, false, on_auto_clear},
    {"TimeBuffer", "100", "spin", "min 0 max 5000", false, on_time_buffer},
    {"Ponder", "false", "check", nullptr, false, on_ponder},
    {"MultiPV", "1", "spin", "min 1 max 256", false, on_multipv},
    {"Skill Level", "20", "spin", "min 0 max 20", false, on_skill},
    {"Clear Hash", "", "button", nullptr, true, on_clear_hash},
    {"UCI_Chess960", "false", "check", nullptr, true, on_chess960},
    // What a search reports is fixed as it starts: a change waits for "bestmove".
    {"UCI_AnalyseMode", "false", "check", nullptr, true, on_analyse},
    {"SyzygyPath", "<empty>", "string", nullptr, true, on_syzygy_path},
    {"SyzygyProbeDepth", "1", "spin", "min 1 max 100", true, on_syzygy_depth},
    {"Syzygy50MoveRule", "true", "check", nullptr, true, on_syzygy_rule},
    {"SyzygyProbeLimit", "7", "spin", "min 0 max 7", true, on_syzygy_limit},
    {"UCI_ShowWDL", "false", "check", nullptr, true, on_show_wdl},
    {"UCI_LimitStrength", "false", "check", nullptr, false, on_limit_strength},
    {"UCI_Elo", ELO_MIN_TEXT, "spin", "min " ELO_MIN_TEXT " max " ELO_MAX_TEXT, false, on_elo},
    // The evaluation the search uses: a change waits for "bestmove".
    {"Use NNUE", "false", "check", nullptr, true, on_use_nnue},
    {"EvalFile", "<empty>", "string", nullptr, true, on_eval_file},
    {nullptr, nullptr, nullptr, nullptr, false, nullptr},
};

bool AutoClearHash = false;
int TimeBuffer = 100;
bool Ponder = false;
int MultiPV = 1;
int SkillLevel = 20;
bool Chess960 = false;
bool AnalyseMode = false;
bool ShowWDL = false;
bool LimitStrength = false;
int Elo = ELO_MIN;

namespace {

// The option's integer brought into lo..hi; the stored text becomes that
// number, so that "uci" lists the value in use.
int clamped_option(const char *name, int lo, int hi) {
  int v = std::clamp(option_get_int(name), lo, hi);
  option_set(name, std::to_string(v).c_str());
  return v;
}

// Opens the tables of the folders named (says what it found), closes them
// for an empty value or "<empty>".
void on_syzygy_path(const char *) {
  tb_open(option_get_string("SyzygyPath"));
  tb_settings_changed();
}
void on_syzygy_depth(const char *) { TbUse.probe_depth = clamped_option("SyzygyProbeDepth", 1, 100); }
void on_syzygy_limit(const char *) {
  TbUse.probe_limit = clamped_option("SyzygyProbeLimit", 0, 7);
  tb_settings_changed();
}

void on_multipv(const char *) { MultiPV = clamped_option("MultiPV", 1, 256); }
void on_skill(const char *) { SkillLevel = clamped_option("Skill Level", 0, 20); }
void on_elo(const char *) { Elo = clamped_option("UCI_Elo", ELO_MIN, ELO_MAX); }

// Loads the file named ("<empty>" or nothing: the built-in network). A file
// that cannot be used is named in a message and the option keeps the value
// of the network still loaded, so that "uci" lists the one in use.
void on_eval_file(const char *) {
  static std::string in_use = "<empty>";
  const std::string path = option_get_string("EvalFile");
  if (nnue_load(path.c_str()))
    in_use = path;
  else
    option_set("EvalFile", in_use.c_str());
}

// The board's castling moves follow the mode, so the command loop's board is
// read again in the new one (its move history is lost; a GUI sends
// "position" before "go" anyway). It waits for "bestmove" for that reason.
void on_chess960(const char *) {
  const bool on = option_get_bool("UCI_Chess960");
  if (on == Chess960) return;
  Chess960 = on;
  char fen[82];
  write_fen(&B, fen);
  load_fen(&B, fen, Chess960);
}

}  // namespace

char *my_strdup(const char *text) {
  size_t n = strlen(text) + 1;
  char *copy = static_cast<char *>(malloc(n));
  if (!copy) my_fatal("my_strdup(): out of memory\n");
  memcpy(copy, text, n);
  return copy;
}

void string_set(char **slot, const char *text) {
  char *copy = my_strdup(text);  // before the free: text may be *slot itself
  free(*slot);
  *slot = copy;
}

OptionRecord *option_find(const char *name) {
  for (OptionRecord *o = Option; o->name; o++)
    if (strcmp(o->name, name) == 0) return o;
  return nullptr;
}

bool option_set(const char *name, const char *value) {
  OptionRecord *o = option_find(name);
  if (!o) return false;
  string_set(&o->value, value);
  return true;
}

void option_init() {
  for (OptionRecord *o = Option; o->name; o++) option_set(o->name, o->default_value);
}

void option_list() {
  for (const OptionRecord *o = Option; o->name; o++) {
    if (strcmp(o->type, "button") == 0)
      my_send("option name %s type button\n", o->name);
    else if (o->range)
      my_send("option name %s type %s default %s %s\n", o->name, o->type, o->value, o->range);
    else
      my_send("option name %s type %s default %s\n", o->name, o->type, o->value);
  }
}

static const OptionRecord *option_get(const char *name) {
  const OptionRecord *o = option_find(name);
  if (!o || !o->value) my_fatal("option_get(): unknown option \"%s\"\n", name);
  return o;
}

const char *option_get_string(const char *name) { return option_get(name)->value; }

int option_get_int(const char *name) { return read_int(option_get(name)->value); }

bool option_get_bool(const char *name) {
  const char *v = option_get(name)->value;
  return strcmp(v, "true") == 0 || strcmp(v, "yes") == 0 || strcmp(v, "1") == 0;
}

int hash_megabytes() {
  int mb = option_get_int("Hash");
  return mb < HASH_MIN_MB ? HASH_MIN_MB : mb > HASH_MAX_MB ? HASH_MAX_MB : mb;
}

// The size that could not be had last time: "go" then keeps the smaller
// table without asking again (and without repeating the message).
static int FailedHashMb = 0;

void hash_from_option() {
  int mb = hash_megabytes();
  if (mb == FailedHashMb && TT.count > 0) return;
  if (tt_alloc(uint64_t(mb) << 20)) {
    FailedHashMb = 0;
    return;
  }
  FailedHashMb = mb;
  my_send("hash_from_option(): cannot allocate %d MB, using %llu MB\n", mb,
          (unsigned long long)(TT.count * sizeof(TTEntry) >> 20));
}

bool setoption_parse(char *text, char **name, char **value) {
  char *n = strstr(text, "name ");
  char *v = strstr(text, "value ");
  if (!n || !v || n >= v) return false;
  v[-1] = '\0';  // the character before "value ", normally a space
  *name = v > n + 5 ? n + 5 : v - 1;  // "name value ...": the name is empty
  *value = v + 6;
  return true;
}

bool setoption_button(const char *text, std::string *name) {
  const char *n = strstr(text, "name ");
  if (!n) return false;
  std::string rest(n + 5);
  size_t v = rest.find(" value");
  if (v != std::string::npos) rest.erase(v);
  const OptionRecord *o = option_find(rest.c_str());
  if (!o || strcmp(o->type, "button") != 0) return false;
  *name = rest;
  return true;
}

void clear_hash() {
  tt_clear();
  clear_worker_tables();
}

namespace {

// The stored text becomes the size in use, so that "uci" lists it.
void on_hash(const char *value) {
  int mb = hash_megabytes();
  if (mb != option_get_int("Hash"))
    my_send("setoption(): Hash value \"%s\" is outside %d..%d, using %d MB\n", value, HASH_MIN_MB,
            HASH_MAX_MB, mb);
  option_set("Hash", std::to_string(mb).c_str());
  FailedHashMb = 0;  // asked again: try again
  hash_from_option();
}

// As for Hash: a count outside the range is brought into it and said so.
void on_threads(const char *value) {
  int n = option_get_int("Threads");
  const int most = thread_limit();
  int used = n < 1 ? 1 : n > most ? most : n;
  if (used != n)
    my_send("setoption(): Threads value \"%s\" is outside 1..%d, using %d\n", value, most, used);
  option_set("Threads", std::to_string(used).c_str());
  set_threads(used);
}

}  // namespace

void cmd_setoption(const char *args) {
  std::string button;
  if (setoption_button(args, &button)) {
    option_find(button.c_str())->on_change("");
    return;
  }
  std::string line(args);  // the name is cut in place; args belongs to the caller
  char *name, *value;
  if (!setoption_parse(line.data(), &name, &value)) return;
  if (!option_set(name, value)) return;
  option_find(name)->on_change(value);
}
