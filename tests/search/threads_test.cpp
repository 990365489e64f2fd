// Several workers on one search: they share the limits and the table, leave
// the root untouched and end when the main worker ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(QF_ENGINE_EMULATED)
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#endif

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

#if defined(__linux__) && !defined(QF_ENGINE_EMULATED)
// A helper thread held in a signal handler gets no processor, as one in the
// idle class may get none for a second on busy processors. The handler
// holds only the thread whose last work has this ticket (the helper's, once
// it has joined a search): the runtime may have threads of its own.
std::atomic<bool> Held{false}, Released{false};
uint32_t HoldTicket = 0;
void hold_thread(int) {
  if (work_ticket() != HoldTicket) return;
  Held.store(true);
  const timespec pause{0, 1000000};
  while (!Released.load()) nanosleep(&pause, nullptr);
}

// The process's threads, by kernel id.
std::vector<pid_t> thread_ids() {
  std::vector<pid_t> out;
  DIR *d = opendir("/proc/self/task");
  if (!d) return out;
  while (dirent *e = readdir(d))
    if (std::atoi(e->d_name) > 0) out.push_back(pid_t(std::atoi(e->d_name)));
  closedir(d);
  return out;
}

// A helper that does not run: the searches answer without waiting for it
// (the first was handed to it, the second goes without it), and once it runs
// it leaves the search it was handed without adding to a later one's nodes.
// The waits below only guard against a hang.
TEST_F(ThreadsTest, AnswersWithoutWaitingForAHelperThatDoesNotRun) {
  const std::vector<pid_t> before = thread_ids();
  set_threads(2);
  std::vector<pid_t> added;
  for (pid_t t : thread_ids())
    if (std::find(before.begin(), before.end(), t) == before.end()) added.push_back(t);
  ASSERT_FALSE(added.empty()) << "the helper's thread";
  ASSERT_TRUE(load(&b, Kiwipete));
  move best;
  run(0, 1, &best);
  settle_helpers();
  HoldTicket = work_ticket();  // the search the helper has joined and left
  struct sigaction hold {}, old {};
  hold.sa_handler = hold_thread;
  sigemptyset(&hold.sa_mask);
  hold.sa_flags = SA_RESTART;
  ASSERT_EQ(sigaction(SIGUSR1, &hold, &old), 0);
  Held = Released = false;
  for (pid_t t : added) ASSERT_EQ(syscall(SYS_tgkill, getpid(), t, SIGUSR1), 0);
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Held && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
  ASSERT_TRUE(Held) << "the helper never took the signal";

  auto search = [this](int depth) {
    return std::async(std::launch::async, [this, depth] {
      move best;
      run(0, depth, &best);
      return best;
    });
  };
  for (int depth : {4, 3}) {
    SCOPED_TRACE(depth);
    std::future<move> answer = search(depth);
    if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      Released = true;
      answer.wait();
      FAIL() << "the answer waited for the helper";
    }
    EXPECT_TRUE(legal(&b, answer.get()));
    EXPECT_EQ(busy_helpers(), 1) << "handed the first search, not yet left";
  }
  const uint64_t counted = published_nodes();
  Released = true;
  settle_helpers();
  EXPECT_EQ(busy_helpers(), 0);
  EXPECT_EQ(published_nodes(), counted) << "the helper added to the second search";
  sigaction(SIGUSR1, &old, nullptr);

  // Both workers search again.
  EXPECT_EQ(run(0, 5, &best).size(), 5u);
  EXPECT_TRUE(legal(&b, best));
}
#endif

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
