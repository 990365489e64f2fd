// Several workers on one search: they share the limits and the table, leave
// the root untouched and end when the main worker ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/movegen.h"
#include "search/control.h"
#include "search/id.h"
#include "search/node.h"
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

// Whether the helpers get a processor before the main worker reaches the
// limit is the scheduler's choice (on two busy cores they may get none):
// the search is held to the total, whoever searched it.
TEST_F(ThreadsTest, NodeLimitCountsEveryWorker) {
  set_threads(3);
  ASSERT_EQ(thread_count(), 3);
  ASSERT_TRUE(load(&b, Kiwipete));
  BoardSnapshot before = take_snapshot(&b);
  move best;
  run(300000, 0, &best);
  const int64_t total = int64_t(searched_nodes(main_worker()));
  const int64_t own = int64_t(main_worker()->nodes);
  const int64_t helpers = total - own;  // what the helpers searched, maybe nothing
  // Each worker checks the total at each 1024th node of its own, so the
  // total passes the limit by less than a check per worker; the main worker
  // stops short of that by every node the helpers searched.
  EXPECT_GE(total, 300000);
  EXPECT_GE(helpers, 0);
  EXPECT_LE(own, 300000 + 3 * 1024 - helpers) << helpers << " nodes of the helpers";
  EXPECT_TRUE(legal(&b, best));
  EXPECT_TRUE(board_restored(&b, before));
}

// The checks themselves, checkpoint by checkpoint in a chosen order (m: the
// main worker's, h: a helper's), with a limit of four: whichever worker
// passes the fourth stops the search, counting the other's nodes, and no
// thread has to be scheduled for it.
TEST_F(ThreadsTest, EachCheckpointCountsTheOtherWorkersNodes) {
  SearchWorker *main = main_worker();
  static SearchWorker *const helper = new SearchWorker();
  helper->id = 1;
  for (const char *order : {"hhhm", "mmmh", "hmhm", "mmmm"}) {
    SCOPED_TRACE(order);
    SearchRequest request;
    request.nodes = 4 * 1024;
    main->request = helper->request = request;
    start_search_control(TimeBudget{}, false);
    Control.main_has_move.store(true, std::memory_order_relaxed);
    for (const char *p = order; *p; p++) {
      EXPECT_FALSE(search_stopped()) << "before checkpoint " << p - order + 1;
      node_checkpoint(*p == 'm' ? main : helper);
    }
    EXPECT_TRUE(search_stopped());
    EXPECT_EQ(published_nodes(), 4u * 1024);
  }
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
