// The win/draw/loss estimate: certain for mates, a share of 1000 otherwise,
// the same for both sides of one position.
#include "search/wdl.h"

#include <gtest/gtest.h>

#include <array>

#include "core/score.h"
#include "search/search_support.h"

namespace {

const WdlModel *const Models[] = {&WdlHandEval, &WdlNetwork};

std::array<int, 3> wdl(int score, int material, const WdlModel &model) {
  std::array<int, 3> out;
  wdl_of(model, score, material, out.data());
  return out;
}

TEST(Wdl, MateScoresAreCertain) {
  for (const WdlModel *model : Models)
    for (int plies : {1, 2, 9, 60}) {
      EXPECT_EQ(wdl(MATE - plies, 40, *model), (std::array<int, 3>{1000, 0, 0}));
      EXPECT_EQ(wdl(-MATE + plies, 40, *model), (std::array<int, 3>{0, 0, 1000}));
    }
}

// Over the scores and materials a search gives, by either model: three
// shares adding up to 1000; the other side's view is the same with win and
// loss swapped; more score never wins less nor loses more.
TEST(Wdl, SharesAddUpMirrorAndGrowWithTheScore) {
  for (const WdlModel *model : Models) {
    SCOPED_TRACE(model == &WdlNetwork ? "the network's model" : "the hand-written evaluation's model");
    for (int material : {0, 6, 20, 40, 60, 78, 100}) {
      std::array<int, 3> before = wdl(-3000, material, *model);
      for (int s = -3000; s <= 3000; s += 25) {
        SCOPED_TRACE(testing::Message() << "score " << s << " material " << material);
        std::array<int, 3> now = wdl(s, material, *model), other = wdl(-s, material, *model);
        EXPECT_EQ(now[0] + now[1] + now[2], 1000);
        for (int share : now) EXPECT_GE(share, 0);
        EXPECT_EQ(now[0], other[2]);
        EXPECT_EQ(now[2], other[0]);
        EXPECT_GE(now[0], before[0]);
        EXPECT_LE(now[2], before[2]);
        before = now;
      }
    }
    EXPECT_EQ(wdl(0, 78, *model)[0], wdl(0, 78, *model)[2]);
    EXPECT_GT(wdl(1000, 40, *model)[0], 950) << "a rook up wins";
  }
}

TEST(Wdl, MaterialCountsBothSidesPieces) {
  search_test::init_engine();
  struct {
    const char *fen;
    int material;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 78},
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", 0},
      {"8/5p2/4k3/8/8/3KQ3/8/1n6 b - - 0 1", 13},
  };
  static Board b;
  for (const auto &c : cases) {
    ASSERT_TRUE(search_test::load(&b, c.fen));
    EXPECT_EQ(wdl_material(&b), c.material) << c.fen;
  }
}

}  // namespace
