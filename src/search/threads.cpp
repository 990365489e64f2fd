#include "search/threads.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/io.h"
#include "search/control.h"
#include "search/helper_priority.h"
#include "search/id.h"
#include "search/tb_search.h"
#include "search/tt.h"
#include "search/worker.h"

namespace {

// A worker is large (the pawn hash alone is 2 MB) and starts zeroed: taken
// from calloc, its pages are only touched as the search uses them, so that
// many threads cost memory only for what they search.
struct FreeWorker {
  void operator()(SearchWorker *w) const {
    w->~SearchWorker();
    std::free(w);
  }
};
using WorkerPtr = std::unique_ptr<SearchWorker, FreeWorker>;

WorkerPtr new_worker() {
  void *p = std::calloc(1, sizeof(SearchWorker));
  if (!p) my_fatal("new_worker(): out of memory\n");
  return WorkerPtr(new (p) SearchWorker);
}

MainSearch Main;  // the main worker's own record; large: kept out of the stack

// The workers and the helper threads. A helper sleeps until it is handed a
// search (or the pool closes) and is busy from then until it has left that
// search. The main worker answers without waiting for its helpers to leave
// (on busy processors a helper in the idle class may get no time slice for
// a second): a helper still busy sits out the next searches until it has
// left, and whatever would change what it reads waits for it
// (settle_helpers).
struct Pool {
  std::vector<WorkerPtr> workers;  // [0] is the main worker
  std::vector<std::thread> threads;                    // threads[i] runs workers[i + 1]
  // Each helper's hand-over, by the same index as its thread; under the mutex.
  struct Slot {
    bool handed = false;  // a search is handed over and not yet taken
    bool busy = false;    // from the hand-over until the helper has left it
    uint32_t ticket = 0;  // the search's (core/work.h)
    uint64_t search = 0;  // its number in this pool
  };
  std::vector<Slot> slots;
  std::mutex mutex;
  std::condition_variable wake, done;
  uint64_t search = 0;  // the number of the last search begun
  bool closing = false;
  ~Pool() { stop_helpers(); }

  // Helper i's thread, on worker w.
  void helper(size_t i, SearchWorker *w) {
    if (w->yields) lower_thread_priority();
    for (;;) {
      Slot job;
      {
        std::unique_lock<std::mutex> hold(mutex);
        wake.wait(hold, [&] { return closing || slots[i].handed; });
        if (closing) return;
        slots[i].handed = false;
        job = slots[i];
      }
      join_work(job.ticket);
      // Handed over a search that has ended before this thread ran: nothing to add.
      if (!search_stopped()) id_loop(w);
      std::lock_guard<std::mutex> hold(mutex);
      // The totals count every node, but never in a later search's.
      if (job.search == search) publish_nodes(w->nodes & 1023);
      slots[i].busy = false;
      done.notify_all();
    }
  }

  // Every helper has left its last search.
  void settle() {
    std::unique_lock<std::mutex> hold(mutex);
    done.wait(hold, [this] {
      for (const Slot &s : slots)
        if (s.busy) return false;
      return true;
    });
  }

  void stop_helpers() {
    settle();
    {
      std::lock_guard<std::mutex> hold(mutex);
      closing = true;
    }
    wake.notify_all();
    for (std::thread &t : threads) t.join();
    threads.clear();
    closing = false;
  }

  SearchWorker *main() {
    if (workers.empty()) {
      workers.push_back(new_worker());
      workers[0]->main = &Main;
    }
    return workers[0].get();
  }
};

Pool Workers;

// A worker ready for a search of root by request.
void prepare_worker(SearchWorker *w, const Board *root, const SearchRequest &request, uint64_t level_nodes) {
  copy_board(&w->board, root);
  w->nodes = 0;
  w->collect_pv = request.analyse && is_main(w);
  w->level_nodes = is_main(w) ? level_nodes : UINT64_MAX;
  w->seldepth = 0;
}

}  // namespace

void set_threads(int n) {
  n = n < 1 ? 1 : n > thread_limit() ? thread_limit() : n;
  Workers.main();
  if (n == int(Workers.workers.size())) return;
  Workers.stop_helpers();
  Workers.workers.resize(size_t(n));
  Workers.slots.assign(size_t(n - 1), Pool::Slot{});
  // More threads than processors: the helpers give way to the main worker.
  const bool crowded = n > usable_cpus();
  for (int i = 1; i < n; i++) {
    if (!Workers.workers[size_t(i)]) Workers.workers[size_t(i)] = new_worker();
    SearchWorker *w = Workers.workers[size_t(i)].get();
    w->id = i;
    w->yields = crowded;
    const size_t slot = size_t(i - 1);
    Workers.threads.emplace_back([w, slot] { Workers.helper(slot, w); });
    if (crowded) lower_priority_of(&Workers.threads.back());
  }
}

int thread_count() { return Workers.workers.empty() ? 1 : int(Workers.workers.size()); }

void settle_helpers() { Workers.settle(); }

int busy_helpers() {
  std::lock_guard<std::mutex> hold(Workers.mutex);
  int n = 0;
  for (const Pool::Slot &s : Workers.slots) n += s.busy;
  return n;
}

SearchWorker *main_worker() { return Workers.main(); }

const MainSearch &main_search() { return Main; }

void clear_worker_tables() {
  Workers.main();
  settle_helpers();
  for (auto &w : Workers.workers) {
    std::memset(&w->pawns, 0, sizeof w->pawns);
    clear_history(&w->history);
    clear_search_history(&w->histories);
    std::memset(&w->correction, 0, sizeof w->correction);
  }
}

void clear_worker_histories() {
  Workers.main();
  settle_helpers();
  for (auto &w : Workers.workers) {
    clear_search_history(&w->histories);
    std::memset(&w->correction, 0, sizeof w->correction);
  }
}

move think(const Board *root, const SearchRequest &asked) {
  SearchWorker *main = Workers.main();
  main->rules = choose_rules(asked);
  // Before the clock starts: emptying a large table takes time. What the
  // selective search learnt with that evaluation goes with it; the helpers
  // have left the last search first, so that none writes its scores after.
  if (tt_holds_other_scores(main->rules.scores_from)) clear_worker_histories();
  tt_keep_scores_of(main->rules.scores_from);
  main->request = asked;
  join_level_limits(main->rules, &main->request);
  const SearchRequest &request = main->request;
  {
    // From here a helper still leaving an earlier search adds nothing to the totals.
    std::lock_guard<std::mutex> hold(Workers.mutex);
    Workers.search++;
  }
  start_search_control(request.budget, rules_soft_time(main->rules));
  tt_newsearch();
  const uint64_t level_nodes = main->rules.level_nodes != 0 ? main->rules.level_nodes : UINT64_MAX;
  prepare_worker(main, root, request, level_nodes);
  prepare_root(&main->board, request, &main->root);
  tb_prepare_root(&main->board, &main->root);
  bool handed = false;
  {
    std::lock_guard<std::mutex> hold(Workers.mutex);
    for (size_t i = 0; i < Workers.slots.size(); i++) {
      Pool::Slot &s = Workers.slots[i];
      if (s.busy) continue;  // still leaving an earlier search: this one goes without it
      SearchWorker *w = Workers.workers[i + 1].get();
      prepare_worker(w, root, request, level_nodes);
      w->request = request;
      w->rules = main->rules;
      w->root = main->root;
      s = Pool::Slot{true, true, work_ticket(), Workers.search};
      handed = true;
    }
  }
  if (handed) Workers.wake.notify_all();
  const move best = id_loop(main);
  // The helpers end as they see the stop; the answer does not wait for them.
  if (handed) stop_search();
  return level_choice(main, best);
}
