// The selective search's tunables: options of the tuning engine only
// (quillfeint-tune), which at their defaults searches as the normal engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/tunables.h"
#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::nodes_of_search;
using qf_test::prefix;

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The "option name" lines of the engine's "uci" reply, in order.
std::vector<std::string> option_lines(EngineProcess &e) {
  std::vector<std::string> seen, options;
  e.send("uci");
  EXPECT_TRUE(e.read_until("uciok", &seen));
  for (const std::string &line : seen)
    if (line.rfind("option name ", 0) == 0) options.push_back(line);
  return options;
}

std::string listing_of(const TunableRange &t, int value) {
  return "option name " + std::string(t.name) + " type spin default " + std::to_string(value) + " min " +
         std::to_string(t.min) + " max " + std::to_string(t.max);
}

// The nodes of a fixed-depth search with the network from an empty table and
// empty histories, so that two searches compare.
std::string fresh_nodes(EngineProcess &e) {
  e.send("setoption name Clear Hash");
  e.send(std::string("position fen ") + Kiwipete);
  return nodes_of_search(e, "go depth 9");
}

#ifdef QF_TUNE_ENGINE_PATH
class TuningEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e.expect_banner());
    e.send("setoption name Use NNUE value true");
  }
  EngineProcess e{{}, QF_TUNE_ENGINE_PATH};
};
#endif

TEST(Tunables, NormalEngineListsNone) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
  for (const std::string &line : option_lines(e))
    for (const TunableRange &t : TunableList)
      EXPECT_NE(line.rfind("option name " + std::string(t.name) + " ", 0), 0u) << line;
}

#ifdef QF_TUNE_ENGINE_PATH
// The engine's own options first, as a normal engine lists them, then each
// tunable with its default and range.
TEST_F(TuningEngine, ListsEveryTunableAfterTheEngineOptions) {
  EngineProcess normal;
  ASSERT_TRUE(normal.expect_banner());
  normal.send("setoption name Use NNUE value true");
  std::vector<std::string> expected = option_lines(normal);
  for (const TunableRange &t : TunableList) expected.push_back(listing_of(t, t.value));
  EXPECT_EQ(option_lines(e), expected);
}

// At the defaults the tuning engine searches as the normal one; a changed
// reduction constant builds the table again, and setting it back gives the
// default search again.
TEST_F(TuningEngine, SetoptionChangesTheSearchAndBack) {
  EngineProcess normal;
  ASSERT_TRUE(normal.expect_banner());
  normal.send("setoption name Use NNUE value true");
  const std::string nodes = fresh_nodes(normal);
  EXPECT_EQ(fresh_nodes(e), nodes);

  e.send("setoption name LmrDivisor value 150");
  const TunableRange *divisor = nullptr;
  for (const TunableRange &t : TunableList)
    if (std::string(t.name) == "LmrDivisor") divisor = &t;
  ASSERT_NE(divisor, nullptr);
  const std::vector<std::string> listed = option_lines(e);
  EXPECT_NE(std::find(listed.begin(), listed.end(), listing_of(*divisor, 150)), listed.end());
  EXPECT_NE(fresh_nodes(e), nodes);

  e.send("setoption name LmrDivisor value 230");
  EXPECT_EQ(fresh_nodes(e), nodes);
}

// A value that is no number or lies outside the range is refused: a message,
// and the tunable keeps its value.
TEST_F(TuningEngine, RefusesBadValues) {
  const struct {
    const char *value;
    const char *message;
  } cases[] = {
      {"5000", "setoption(): RfpMargin value \"5000\" is outside 30..200, keeping 80"},
      {"29", "setoption(): RfpMargin value \"29\" is outside 30..200, keeping 80"},
      {"-80", "setoption(): RfpMargin value \"-80\" is outside 30..200, keeping 80"},
      {"99999999999999999999", "setoption(): RfpMargin value \"99999999999999999999\" is outside 30..200, keeping 80"},
      {"abc", "setoption(): RfpMargin value \"abc\" is not a number, keeping 80"},
      {"+", "setoption(): RfpMargin value \"+\" is not a number, keeping 80"},
  };
  const std::string nodes = fresh_nodes(e);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    e.send(std::string("setoption name RfpMargin value ") + c.value);
    EXPECT_TRUE(e.expect_line(c.message));
  }
  const std::vector<std::string> listed = option_lines(e);
  EXPECT_NE(std::find(listed.begin(), listed.end(),
                      "option name RfpMargin type spin default 80 min 30 max 200"),
            listed.end());
  EXPECT_EQ(fresh_nodes(e), nodes);
}
#else
TEST(Tunables, TuningEngine) { GTEST_SKIP() << "no tuning engine in this build (QF_TUNE_BUILD off)"; }
#endif

}  // namespace
