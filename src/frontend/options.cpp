#include "frontend/options.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/io.h"
#include "eval/nnue_net.h"
#include "frontend/hash_option.h"
#include "frontend/numbers.h"
#include "frontend/tune_options.h"
#include "frontend/uci.h"
#include "tablebase/catalog.h"
#include "search/control.h"
#include "search/tb_search.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

void on_threads(const char *value);
void on_verbose(const char *) { Control.verbose = option_get_bool("Verbose"); }
void on_auto_clear(const char *) { AutoClearHash = option_get_bool("AutoClearHash"); }
void on_time_buffer(const char *) { TimeBuffer = option_get_int("TimeBuffer"); }
void on_ponder(const char *) { Ponder = option_get_bool("Ponder"); }
void on_clear_hash(const char *) { clear_hash(); }
void on_chess960(const char *);
void on_analyse(const char *) { AnalyseMode = option_get_bool("UCI_AnalyseMode"); }
void on_syzygy_path(const char *);
void on_syzygy_depth(const char *);
void on_syzygy_rule(const char *) { TbUse.rule50 = option_get_bool("Syzygy50MoveRule"); }
void on_syzygy_limit(const char *);
void on_use_nnue(const char *) { nnue_use(option_get_bool("Use NNUE")); }
void on_eval_file(const char *);

// The decimal text of a number known when the program is built: the
// default of an option whose number another layer defines.
template <int N>
struct DecimalText {
  char text[12] = {};
  constexpr DecimalText() {
    char digits[12] = {};
    int n = 0;
    for (long v = N < 0 ? -long(N) : long(N); n == 0 || v > 0; v /= 10) digits[n++] = char('0' + v % 10);
    int at = 0;
    if (N < 0) text[at++] = '-';
    while (n > 0) text[at++] = digits[--n];
  }
};
template <int N>
constexpr DecimalText<N> Decimal;

}  // namespace

// Spins list their range; "check", "string" and "button" records have none.
extern constexpr OptionRecord Option[] = {
    {"Hash", "32", "spin", HASH_MIN_MB, HASH_MAX_MB, false, true, on_hash},
    {"Threads", "1", "spin", 1, MAX_THREADS, false, true, on_threads},
    {"Verbose", "true", "check", 0, 0, false, false, on_verbose},
    {"AutoClearHash", "false", "check", 0, 0, false, false, on_auto_clear},
    {"TimeBuffer", "100", "spin", 0, 5000, false, false, on_time_buffer},
    {"Ponder", "false", "check", 0, 0, false, false, on_ponder},
    {"MultiPV", "1", "spin", 1, MAX_ROOT_MOVES, true, false, nullptr, &SearchRequest::lines},
    {"Skill Level", Decimal<SKILL_MAX>.text, "spin", 0, SKILL_MAX, true, false, nullptr, &SearchRequest::skill_level},
    {"Clear Hash", "", "button", 0, 0, false, true, on_clear_hash},
    {"UCI_Chess960", "false", "check", 0, 0, false, true, on_chess960},
    // What a search reports is fixed as it starts: a change waits for "bestmove".
    {"UCI_AnalyseMode", "false", "check", 0, 0, false, true, on_analyse, &SearchRequest::analyse},
    {"SyzygyPath", "<empty>", "string", 0, 0, false, true, on_syzygy_path},
    {"SyzygyProbeDepth", "1", "spin", 1, 100, true, true, on_syzygy_depth},
    {"Syzygy50MoveRule", "true", "check", 0, 0, false, true, on_syzygy_rule},
    {"SyzygyProbeLimit", "7", "spin", 0, 7, true, true, on_syzygy_limit},
    {"UCI_ShowWDL", "false", "check", 0, 0, false, true, nullptr, &SearchRequest::show_wdl},
    {"UCI_LimitStrength", "false", "check", 0, 0, false, false, nullptr, &SearchRequest::limit_strength},
    {"UCI_Elo", Decimal<ELO_DEFAULT>.text, "spin", ELO_MIN, ELO_MAX, true, false, nullptr, &SearchRequest::elo},
    // The evaluation the search uses: a change waits for "bestmove".
    {"Use NNUE", "false", "check", 0, 0, false, true, on_use_nnue},
    {"EvalFile", "<empty>", "string", 0, 0, false, true, on_eval_file},
    // A tuning build's search constants; none in a normal build.
    TUNABLE_OPTIONS
    {nullptr, nullptr, nullptr, 0, 0, false, false, nullptr},
};

namespace {

constexpr bool same_text(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

// The record of a name, for the defaults below: a name the table lacks
// stops the build.
consteval const OptionRecord &record_of(const char *name) {
  for (const OptionRecord *o = Option; o->name; o++)
    if (same_text(o->name, name)) return *o;
  throw "no option of that name";
}

// An option's default read as option_get_int and option_get_bool read its
// value (the defaults are plain numbers and words).
consteval int default_int(const char *name) {
  const char *t = record_of(name).default_value;
  const bool negative = *t == '-';
  int v = 0;
  for (t += negative; *t >= '0' && *t <= '9'; t++) v = v * 10 + (*t - '0');
  return negative ? -v : v;
}
consteval bool default_bool(const char *name) {
  const char *t = record_of(name).default_value;
  return same_text(t, "true") || same_text(t, "yes") || same_text(t, "1");
}

// The settings the search layer keeps start from the same defaults.
static_assert(SearchControl{}.verbose == default_bool("Verbose"));
static_assert(TbSettings{}.probe_depth == default_int("SyzygyProbeDepth"));
static_assert(TbSettings{}.rule50 == default_bool("Syzygy50MoveRule"));
static_assert(TbSettings{}.probe_limit == default_int("SyzygyProbeLimit"));

// A request that no options filled (bench, the EPD runner, the tools) asks
// for what the options' defaults ask: every field an option fills starts
// from its default.
consteval bool request_defaults_hold() {
  const SearchRequest r{};
  for (const OptionRecord *o = Option; o->name; o++) {
    if (o->field.number && r.*o->field.number != default_int(o->name)) return false;
    if (o->field.flag && r.*o->field.flag != default_bool(o->name)) return false;
  }
  return true;
}
static_assert(request_defaults_hold());

}  // namespace

constinit bool AutoClearHash = default_bool("AutoClearHash");
constinit int TimeBuffer = default_int("TimeBuffer");
constinit bool Ponder = default_bool("Ponder");
constinit bool Chess960 = default_bool("UCI_Chess960");
constinit bool AnalyseMode = default_bool("UCI_AnalyseMode");

namespace {

// Opens the tablebases of the folders named (says what it found), closes them
// for an empty value or "<empty>".
void on_syzygy_path(const char *) {
  tb_open(option_get_string("SyzygyPath"));
  tb_settings_changed();
}
void on_syzygy_depth(const char *) { TbUse.probe_depth = option_get_int("SyzygyProbeDepth"); }
void on_syzygy_limit(const char *) {
  TbUse.probe_limit = option_get_int("SyzygyProbeLimit");
  tb_settings_changed();
}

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

const OptionRecord *option_find(const char *name) {
  for (const OptionRecord *o = Option; o->name; o++)
    if (strcmp(o->name, name) == 0) return o;
  return nullptr;
}

bool option_set(const char *name, const char *value) {
  const OptionRecord *o = option_find(name);
  if (!o) return false;
  string_set(&o->value, value);
  return true;
}

void option_init() {
  for (const OptionRecord *o = Option; o->name; o++) option_set(o->name, o->default_value);
}

void option_list() {
  for (const OptionRecord *o = Option; o->name; o++) {
    if (strcmp(o->type, "button") == 0)
      my_send("option name %s type button\n", o->name);
    else if (strcmp(o->type, "spin") == 0)
      my_send("option name %s type %s default %s min %d max %d\n", o->name, o->type, o->value, o->min,
              o->max);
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

// As for Hash: a count outside the range is brought into it and said so.
// In the browser the range can end below the listed one, at the workers
// started with the engine.
void on_threads(const char *value) {
  int n = option_get_int("Threads");
  const int most = thread_limit();
  int used = std::clamp(n, 1, most);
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
  const OptionRecord *o = option_find(name);
  // The stored text becomes the number in use, so that "uci" lists it.
  if (o->clamped) {
    const int v = std::clamp(option_get_int(name), o->min, o->max);
    option_set(name, std::to_string(v).c_str());
  }
  if (o->on_change) o->on_change(value);
}

void request_from_options(SearchRequest *request) {
  for (const OptionRecord *o = Option; o->name; o++) {
    if (o->field.number) request->*o->field.number = option_get_int(o->name);
    if (o->field.flag) request->*o->field.flag = option_get_bool(o->name);
  }
}
