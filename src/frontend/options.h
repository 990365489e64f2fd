// The option table: the engine's settings, kept as text, listed for "uci" and
// changed by "setoption". A few globals hold the values the engine reads.
#pragma once

#include <cstdint>
#include <string>

#include "search/request.h"

// The field of the search request an option fills (request_from_options):
// a number or a flag; none for an option the search does not read.
struct RequestField {
  int SearchRequest::*number = nullptr;
  bool SearchRequest::*flag = nullptr;
  constexpr RequestField() = default;
  constexpr RequestField(int SearchRequest::*f) : number(f) {}
  constexpr RequestField(bool SearchRequest::*f) : flag(f) {}
};

// One setting. A spin's min and max are its range, written after the value
// in the listing; clamped: "setoption" brings a value outside the range into
// it and stores that number (otherwise any value is kept, or the handler
// brings it in and says so: Hash, Threads). on_change (null for none)
// refreshes what the setting drives once "setoption" has stored a value
// (given the text as it came); waits: during a search "setoption" of this
// one waits for "bestmove", since it changes tables the search uses. field:
// the request's field that every search takes the value in, a setting that
// is all the search reads of it needs nothing else. value is a heap copy
// owned by the table, null until option_init: the one field that changes,
// so the table is otherwise a constant of the program.
struct OptionRecord {
  const char *name;
  const char *default_value;
  const char *type;
  int min, max;
  bool clamped;
  bool waits;
  void (*on_change)(const char *value);
  RequestField field = {};
  mutable char *value = nullptr;
};

// Every option in the order "uci" lists them (options.cpp), then a record
// whose name is null. A button ("Clear Hash") has no value to keep: its
// value stays "" and its listing shows no default.
extern const OptionRecord Option[];

// The globals that mirror options start from the table's defaults.
extern bool AutoClearHash;  // "ucinewgame" empties the hash table
extern int TimeBuffer;      // milliseconds kept in reserve by "go"
extern bool Ponder;         // "bestmove" names the expected reply after "ponder"
extern bool Chess960;       // UCI_Chess960: positions set up, castling written, as in Chess960
extern bool AnalyseMode;    // UCI_AnalyseMode: the printer writes every field of a score line

// The search request's fields that options fill (their records' field),
// each from its option's current value: the one place a search takes the
// options it reads.
void request_from_options(SearchRequest *request);

// A new heap copy of text.
char *my_strdup(const char *text);
// Frees the text in *slot (null is fine) and stores a copy of text there.
void string_set(char **slot, const char *text);

// The record named exactly name, or null.
const OptionRecord *option_find(const char *name);
// Stores a copy of value in the record named exactly name; false when there
// is no such record (nothing is stored then).
bool option_set(const char *name, const char *value);
// Every option's value becomes its default text.
void option_init();
// One "option name ..." line per record, showing the current value.
void option_list();

// The current value as text, as an integer (leading digits after an optional
// sign, 0 when there are none, saturated to int), and as a flag (exactly
// "true", "yes" or "1"). An unknown name ends the program.
const char *option_get_string(const char *name);
int option_get_int(const char *name);
bool option_get_bool(const char *name);

// Splits the text after "setoption " into name and value. Returns false for
// a line without "name " followed later by "value "; otherwise name and
// value point into text, which is modified (the name is cut before "value ").
bool setoption_parse(char *text, char **name, char **value);
// Whether the text after "setoption " presses a button: "name <button>",
// with or without a " value ..." after it (ignored). *name is the button's.
bool setoption_button(const char *text, std::string *name);
// The "Clear Hash" button: empties the hash table, the pawn table and the
// history table; the next search starts as a fresh engine's would.
void clear_hash();
// The "setoption" command: stores the value and refreshes what it drives, or
// runs the action of a button.
void cmd_setoption(const char *args);
