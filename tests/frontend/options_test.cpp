/*
 * Feeds option names and values through the "setoption" command and the direct setters, then
 * checks the stored text, the globals behind the options and the hash table TT. All of this is
 * state of the whole process, so the fixture puts it back to known values before a test, and loops
 * that need a clean start repeat that for each case. Splitting a line into name and value is
 * checked apart from its effects, on plain strings. The allocation test at the end stands outside
 * the fixture: it frees the table itself and lowers the process's address-space limit around one
 * call.
 */
#include "frontend/options.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <climits>
#include <cstring>
#include <string>

#include "eval/pawns.h"
#include "frontend/hash_option.h"
#include "frontend/uci.h"
#include "search/order.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/worker.h"

namespace {

// Tells whether a probe for the key succeeds; the entry that the probe fills in is dropped.
bool tt_holds(uint64_t key) {
  TTEntry e;
  return tt_probe(key, &e);
}

// Every test starts from the defaults and without a hash table.
class OptionTest : public ::testing::Test {
 protected:
  // The stored texts and the globals are separate state, so both are set here. Freeing the table
  // makes TT.count 0, which SetoptionLines relies on to see that no option but "Hash" allocates.
  void SetUp() override {
    option_init();
    Control.verbose = true;
    AutoClearHash = false;
    TimeBuffer = 100;
    Ponder = false;
    tt_free();
  }
  void TearDown() override { tt_free(); }
};

TEST_F(OptionTest, SetoptionLines) {
  // The last three columns give all three globals, so a case for one option also shows that the
  // other two kept their defaults. "soon" shows text and number parting: the text is stored as
  // given while TimeBuffer becomes 0.
  struct {
    const char *line;
    const char *option;      // whose stored text is checked
    const char *text;        // expected stored text
    bool verbose;            // expected globals afterwards
    bool auto_clear;
    int time_buffer;
  } cases[] = {
      {"setoption name Verbose value false", "Verbose", "false", false, false, 100},
      {"setoption name AutoClearHash value true", "AutoClearHash", "true", true, true, 100},
      {"setoption name TimeBuffer value 250", "TimeBuffer", "250", true, false, 250},
      {"setoption name TimeBuffer value -250", "TimeBuffer", "-250", true, false, -250},
      {"setoption name TimeBuffer value 99999", "TimeBuffer", "99999", true, false, 99999},
      {"setoption name TimeBuffer value soon", "TimeBuffer", "soon", true, false, 0},
      // Nothing happens for these.
      {"setoption value false name Verbose", "Verbose", "true", true, false, 100},
      {"setoption name verbose value false", "Verbose", "true", true, false, 100},
      {"setoption name Verbose", "Verbose", "true", true, false, 100},
      {"setoption value false", "Verbose", "true", true, false, 100},
      {"setoption", "Verbose", "true", true, false, 100},
      {"setoption name Verbosevalue false", "Verbose", "true", true, false, 100},
      {"setoption name Time Buffer value 7", "TimeBuffer", "100", true, false, 100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    // gtest runs SetUp once per test, not per case. Without this call "Verbose value false" from
    // the first case would still hold in the cases that expect true.
    SetUp();
    // True comes back for ignored lines as well, so the result does not tell whether an option was
    // set.
    EXPECT_TRUE(run_command(c.line));
    EXPECT_STREQ(option_get_string(c.option), c.text);
    EXPECT_EQ(Control.verbose, c.verbose);
    EXPECT_EQ(AutoClearHash, c.auto_clear);
    EXPECT_EQ(TimeBuffer, c.time_buffer);
    EXPECT_EQ(TT.count, 0u);  // only "Hash" touches the table
  }
}

TEST_F(OptionTest, VerboseAcceptsOnlyExactTrueWords) {
  struct {
    const char *value;
    bool on;
  } cases[] = {
      {"1", true},    {"true", true},  {"yes", true},    {"True", false}, {"on", false},
      {"YES", false}, {"1 ", false},   {"true ", false}, {"", false},     {"0", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    // Starts from the opposite of the expected flag, so a command that changes nothing fails the
    // case.
    Control.verbose = !c.on;
    run_command(std::string("setoption name Verbose value ") + c.value);
    EXPECT_EQ(Control.verbose, c.on);
    EXPECT_STREQ(option_get_string("Verbose"), c.value);  // the value keeps its spaces
  }
}

TEST_F(OptionTest, NameAndValueAreCutAtValue) {
  // One space is taken after "name", before "value" and after it; further spaces belong to the
  // text. So "name  Hash value  64 " gives " Hash" and " 64 ". The name may hold spaces or be
  // empty, but "value" has to follow "name".
  struct {
    const char *args;
    bool ok;
    const char *name, *value;
  } cases[] = {
      {"name Hash value 64", true, "Hash", "64"},
      {"name Time Buffer value 5 ms", true, "Time Buffer", "5 ms"},
      {"name  Hash value  64 ", true, " Hash", " 64 "},
      {"name Hash value ", true, "Hash", ""},
      {"name value 3", true, "", "3"},
      {"value 64 name Hash", false, nullptr, nullptr},
      {"name Hash", false, nullptr, nullptr},
      {"", false, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    // The parser takes a writable char *, so it gets a copy of the literal, which must not be
    // written to. The copy lives until the returned pointers have been compared.
    std::string text = c.args;
    char *name = nullptr, *value = nullptr;
    ASSERT_EQ(setoption_parse(text.data(), &name, &value), c.ok);
    if (!c.ok) continue;
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(value, c.value);
  }
}

TEST_F(OptionTest, IntegerValues) {
  // Leading spaces and one sign are accepted, then digits up to the first other character: "12abc"
  // is 12, and "- 5" is 0 because a space follows the sign. Numbers too large for an int stop at
  // INT_MAX or INT_MIN instead of wrapping.
  struct {
    const char *text;
    int value;
  } cases[] = {
      {"64", 64},         {"-250", -250},           {"+7", 7},
      {" 12", 12},        {"12abc", 12},            {"abc", 0},
      {"", 0},            {"- 5", 0},               {"2147483647", INT_MAX},
      {"99999999999999999999", INT_MAX},          {"-99999999999999999999", INT_MIN},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    option_set("TimeBuffer", c.text);
    EXPECT_EQ(option_get_int("TimeBuffer"), c.value);
  }
}

TEST_F(OptionTest, HashIsClampedAndSizesTheTable) {
  // "none" reads as 0 like any text without digits, and is then raised to the lower bound, 1.
  struct {
    const char *value;
    int megabytes;
  } cases[] = {
      {"32", 32}, {"1", 1}, {"0", 1}, {"-5", 1}, {"none", 1}, {"8192", 8192}, {"99999", 8192},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    option_set("Hash", c.value);
    EXPECT_EQ(hash_megabytes(), c.megabytes);
  }
  // Setting it resizes at once; a value out of range is stored clamped.
  testing::internal::CaptureStdout();
  run_command("setoption name Hash value 2");
  // One megabyte holds 65536 entries, so 2 MB gives 131072.
  EXPECT_EQ(TT.count, uint64_t(2) << 16);
  run_command("setoption name Hash value 0");
  EXPECT_EQ(TT.count, uint64_t(1) << 16);
  EXPECT_STREQ(option_get_string("Hash"), "1");
  run_command("setoption name hash value 4");  // names are case-sensitive
  EXPECT_EQ(TT.count, uint64_t(1) << 16);
  std::string out = testing::internal::GetCapturedStdout();
  // The whole output is compared, so the valid size 2 and the unknown name "hash" must both have
  // printed nothing.
  EXPECT_EQ(out, "setoption(): Hash value \"0\" is outside 1..8192, using 1 MB\n");
  option_set("Hash", "3");
  hash_from_option();  // what "go" calls: 3 MB holds 2 MB of entries
  // The entry count is a power of two: 3 MB would hold 196608 entries, which goes down to 131072.
  EXPECT_EQ(TT.count, uint64_t(2) << 16);
}

TEST_F(OptionTest, UcinewgameClearsTheTableOnlyWithAutoClearHash) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    SetUp();
    run_command(std::string("setoption name AutoClearHash value ") + (clear ? "true" : "false"));
    // Allocated after the reset in SetUp, which frees the table on each pass; the two entries
    // below need a table to go into.
    tt_alloc(1 << 20);
    tt_write(0x5555, 17, 0, PV_NODE, 3, make_move(E2, E4));
    tt_write(0xAAAA, 18, 0, CUT_NODE, 4, make_move(D2, D4));
    EXPECT_TRUE(run_command("ucinewgame"));
    // With clear false both keys must still be found, with clear true neither may be.
    EXPECT_EQ(!tt_holds(0x5555), clear);
    EXPECT_EQ(!tt_holds(0xAAAA), clear);
    EXPECT_EQ(TT.count, 65536u);
  }
}

TEST_F(OptionTest, ButtonIsPressedByItsNameAlone) {
  // The name has to match in full, up to " value" or the end of the line. "Clear" is too short and
  // "Clear Hash " has a space too many, so neither presses the button.
  struct {
    const char *args;
    bool pressed;
  } cases[] = {
      {"name Clear Hash", true},
      {"name Clear Hash value now", true},  // a value is ignored
      {"name Clear Hash value", true},
      {"name clear hash", false},           // names are case-sensitive
      {"name Clear", false},
      {"name Clear Hash ", false},
      {"name Ponder", false},               // not a button
      {"name Ponder value true", false},
      {"Clear Hash", false},
      {"", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    std::string name;
    EXPECT_EQ(setoption_button(c.args, &name), c.pressed);
    if (c.pressed) {
      EXPECT_EQ(name, "Clear Hash");
    }
  }
}

TEST_F(OptionTest, ClearHashEmptiesTheHashPawnAndHistoryTables) {
  tt_alloc(1 << 20);
  tt_write(0x5555, 17, 0, PV_NODE, 3, make_move(E2, E4));
  // The pawn and history tables belong to the worker, not to TT. One nonzero mark is planted in
  // each, so that the zeros read after the command prove the clearing.
  SearchWorker *w = main_worker();
  w->pawns.slot[7].key = 0x77;
  w->history.h[WHITE][PAWN][E4] = 55;
  EXPECT_TRUE(run_command("setoption name Clear Hash"));
  EXPECT_FALSE(tt_holds(0x5555));
  EXPECT_EQ(TT.count, 65536u);  // the size stays
  EXPECT_EQ(w->pawns.slot[7].key, 0u);
  EXPECT_EQ(w->history.h[WHITE][PAWN][E4], 0);
  EXPECT_STREQ(option_get_string("Clear Hash"), "");
}

// Values outside the range are brought into it, and the listing shows the
// value in use.
TEST_F(OptionTest, MultiPVAndSkillLevelAreClamped) {
  // Each case names both results; the option that is not set must show its default, 1 line or
  // skill 20. "many" reads as 0 and so becomes 1.
  struct {
    const char *option, *value;
    int multipv, skill;
  } cases[] = {
      {"MultiPV", "3", 3, 20},      {"MultiPV", "0", 1, 20},     {"MultiPV", "1000", 256, 20},
      {"MultiPV", "many", 1, 20},   {"Skill Level", "0", 1, 0},  {"Skill Level", "-4", 1, 0},
      {"Skill Level", "21", 1, 20}, {"Skill Level", "7", 1, 7},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    // Resetting the stored options is enough here, since the results are read back from them and
    // not from the globals.
    option_init();
    run_command(std::string("setoption name ") + c.option + " value " + c.value);
    SearchRequest r;
    request_from_options(&r);  // what the next search takes
    EXPECT_EQ(r.lines, c.multipv);
    EXPECT_EQ(r.skill_level, c.skill);
    EXPECT_EQ(option_get_int(c.option), std::string(c.option) == "MultiPV" ? c.multipv : c.skill);
  }
}

// Every spin the table clamps keeps to the range "uci" lists for it: a
// value past either end becomes that end, stored and listed.
TEST_F(OptionTest, ClampedSpinsKeepToTheirListedRange) {
  int clamped = 0;
  // The table ends with a record whose name is null.
  for (const OptionRecord *o = Option; o->name; o++) {
    if (!o->clamped) continue;
    SCOPED_TRACE(o->name);
    ASSERT_STREQ(o->type, "spin");
    ASSERT_LT(o->min, o->max);
    clamped++;
    const std::string set = std::string("setoption name ") + o->name + " value ";
    // With MultiPV's range of 1 to 256 the four steps are 0 to 1, 257 to 256, 1 to 1 and 256 to
    // 256. The maximum has to come last, because the listing below is checked against the value
    // left behind.
    for (const auto &[given, kept] : {std::pair{o->min - 1, o->min}, std::pair{o->max + 1, o->max},
                                      std::pair{o->min, o->min}, std::pair{o->max, o->max}}) {
      run_command(set + std::to_string(given));
      EXPECT_EQ(option_get_int(o->name), kept) << given;
    }
    ::testing::internal::CaptureStdout();
    option_list();
    const std::string listing = ::testing::internal::GetCapturedStdout();
    // The "default" field of the listing carries the current value, which is the maximum after the
    // last pair, not default_value.
    const std::string line = std::string("option name ") + o->name + " type spin default " +
                             std::to_string(o->max) + " min " + std::to_string(o->min) + " max " +
                             std::to_string(o->max) + "\n";
    EXPECT_NE(listing.find(line), std::string::npos) << listing;
    // Puts the default back and also shows that it lies inside the range, since a default outside
    // it would come back changed.
    run_command(set + o->default_value);
    EXPECT_STREQ(option_get_string(o->name), o->default_value);
  }
  EXPECT_GT(clamped, 0);  // MultiPV and Skill Level at least
}

TEST_F(OptionTest, PonderFlag) {
  // "true" comes first because SetUp leaves Ponder false; "false" then has a set flag to clear.
  for (const char *v : {"true", "false"}) {
    run_command(std::string("setoption name Ponder value ") + v);
    EXPECT_EQ(Ponder, strcmp(v, "true") == 0);
  }
}

TEST_F(OptionTest, GetterOfAnUnknownNameEndsTheProgram) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
  // message is matched as a regular expression against stderr, hence the escaped parentheses.
  EXPECT_EXIT(option_get_int("Cores"), testing::ExitedWithCode(1),
              "option_get\\(\\): unknown option \"Cores\"");
  EXPECT_EXIT(option_get_bool("hash"), testing::ExitedWithCode(1), "unknown option \"hash\"");
}

TEST(OptionAlloc, TableThatCannotBeHadKeepsTheLargestThatCan) {
#if defined(QF_SANITIZE)
  GTEST_SKIP() << "the sanitizer's allocator stops on impossible sizes";
#elif defined(_WIN32)
  GTEST_SKIP() << "no address-space limit here: the resident fallback would take half the memory";
#else
  tt_free();
  tt_alloc(1 << 20);
  tt_write(0x4242, 5, 0, PV_NODE, 2, make_move(E2, E4));
  // Far beyond any address space: falls back, keeps the old entries. The
  // fallback is resident, so an address-space limit keeps it small.
  rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
  rlimit limited = before;
  // Only the soft limit goes down, to 1 GiB. With the hard limit untouched, the process may raise
  // it again afterwards.
  limited.rlim_cur = rlim_t(1) << 30;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  bool got = tt_alloc(uint64_t(1) << 62);
  // The old limit returns before the result is checked, so a failed check cannot leave later tests
  // short of address space.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
  EXPECT_FALSE(got);
  EXPECT_GE(TT.count, uint64_t(65536));
  // A power of two shares no bit with the number below it: 65536 & 65535 is 0.
  EXPECT_EQ(TT.count & (TT.count - 1), 0u);
  ASSERT_TRUE(tt_holds(0x4242));
  tt_free();
#endif
}

}  // namespace
