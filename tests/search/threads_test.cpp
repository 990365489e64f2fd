// Several workers on one search: they share the limits and the table, leave
// the root untouched and end when the main worker ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/movegen.h"
#include "search/control.h"
#include "search/id.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/worker.h"
#include "search_support.h"
#include "support/board_check.h"

namespace {

using search_test::load;
using search_test::ReportRecorder;

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

class ThreadsTest : public search_test::QuietSearchTest {
 protected:
  // One search with its reports recorded; returns its score lines.
  std::vector<SearchReport> run(uint64_t nodes, int depth, move *best) {
    SearchRequest request;
    request.nodes = nodes;
    request.depth = depth;
    ReportRecorder rec;
    rec.start();
    *best = think(&b, request);
    return search_test::score_lines(rec.stop());
  }
  static bool legal(const Board *b, move m) {
    move list[MAX_MOVES];
    move *end = gen_moves(b, list);
    for (move *p = list; p < end; p++)
      if (*p == m) return true;
    return false;
  }
  static inline Board b;
};

TEST_F(ThreadsTest, NodeLimitCountsEveryWorker) {
  set_threads(3);
  ASSERT_EQ(thread_count(), 3);
  ASSERT_TRUE(load(&b, Kiwipete));
  BoardSnapshot before = take_snapshot(&b);
  move best;
  run(300000, 0, &best);
  uint64_t total = searched_nodes(main_worker());
  EXPECT_GE(total, 300000u);
  EXPECT_LE(total, 300000u + 3 * 1024);
  // The main worker alone stopped short of the limit: the helpers searched.
  EXPECT_LT(main_worker()->nodes, 300000u);
  EXPECT_TRUE(legal(&b, best));
  EXPECT_TRUE(board_restored(&b, before));
}

TEST_F(ThreadsTest, DepthLimitEndsEveryWorker) {
  set_threads(4);
  ASSERT_TRUE(load(&b, Kiwipete));
  move best;
  std::vector<SearchReport> lines = run(0, 7, &best);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back().depth, 7);
  EXPECT_TRUE(legal(&b, best));
  // Parked again: a second search on the same workers behaves the same way.
  lines = run(0, 5, &best);
  EXPECT_EQ(lines.size(), 5u);
}

// The root policy is the main worker's: a single legal reply still stops
// every worker after depth 1.
TEST_F(ThreadsTest, SingleReplyStopsAllWorkersAfterDepthOne) {
  set_threads(4);
  ASSERT_TRUE(load(&b, "7k/8/8/8/8/8/6q1/7K w - - 0 1"));
  move best;
  std::vector<SearchReport> lines = run(0, 0, &best);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(best, make_move(H1, G2));
}

TEST_F(ThreadsTest, CountIsClampedAndShrinkingKeepsTheMainWorker) {
  SearchWorker *main = main_worker();
  set_threads(0);
  EXPECT_EQ(thread_count(), 1);
  set_threads(MAX_THREADS + 5);
  EXPECT_EQ(thread_count(), MAX_THREADS);
  set_threads(2);
  EXPECT_EQ(thread_count(), 2);
  EXPECT_EQ(main_worker(), main);
}

}  // namespace
