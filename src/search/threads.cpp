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

// The workers and the helper threads. A helper sleeps until the generation
// changes (a new search) or the pool closes; the last helper to finish its
// search wakes the waiting main worker.
struct Pool {
  std::vector<WorkerPtr> workers;  // [0] is the main worker
  std::vector<std::thread> threads;                    // threads[i] runs workers[i + 1]
  std::mutex mutex;
  std::condition_variable wake, done;
  uint64_t generation = 0;
  int running = 0;  // helpers still searching
  bool closing = false;
  ~Pool() { stop_helpers(); }

  // A helper's thread; seen is the generation of the last search, which a
  // new thread must not take for a new one.
  void helper(SearchWorker *w, uint64_t seen) {
    if (w->yields) lower_thread_priority();
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(mutex);
        wake.wait(hold, [&] { return closing || generation != seen; });
        if (closing) return;
        seen = generation;
      }
      id_loop(w);
      publish_nodes(w->nodes & 1023);  // the totals count every node
      std::lock_guard<std::mutex> hold(mutex);
      if (--running == 0) done.notify_all();
    }
  }

  void stop_helpers() {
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

}  // namespace

void set_threads(int n) {
  n = n < 1 ? 1 : n > thread_limit() ? thread_limit() : n;
  Workers.main();
  if (n == int(Workers.workers.size())) return;
  Workers.stop_helpers();
  Workers.workers.resize(size_t(n));
  // More threads than processors: the helpers give way to the main worker.
  const bool crowded = n > usable_cpus();
  for (int i = 1; i < n; i++) {
    if (!Workers.workers[size_t(i)]) Workers.workers[size_t(i)] = new_worker();
    SearchWorker *w = Workers.workers[size_t(i)].get();
    w->id = i;
    w->yields = crowded;
    const uint64_t seen = Workers.generation;  // no search runs: nothing writes it
    Workers.threads.emplace_back([w, seen] { Workers.helper(w, seen); });
  }
}

int thread_count() { return Workers.workers.empty() ? 1 : int(Workers.workers.size()); }

SearchWorker *main_worker() { return Workers.main(); }

const MainSearch &main_search() { return Main; }

void clear_worker_tables() {
  Workers.main();
  for (auto &w : Workers.workers) {
    std::memset(&w->pawns, 0, sizeof w->pawns);
    clear_history(&w->history);
    clear_search_history(&w->histories);
    std::memset(&w->correction, 0, sizeof w->correction);
  }
}

void clear_worker_histories() {
  Workers.main();
  for (auto &w : Workers.workers) {
    clear_search_history(&w->histories);
    std::memset(&w->correction, 0, sizeof w->correction);
  }
}

move think(const Board *root, const SearchRequest &asked) {
  SearchWorker *main = Workers.main();
  main->rules = choose_rules(asked);
  // Before the clock starts: emptying a large table takes time. What the
  // selective search learnt with that evaluation goes with it.
  if (tt_keep_scores_of(main->rules.scores_from)) clear_worker_histories();
  main->request = asked;
  join_level_limits(main->rules, &main->request);
  const SearchRequest &request = main->request;
  start_search_control(request.budget, rules_soft_time(main->rules));
  tt_newsearch();
  const uint64_t level_nodes = main->rules.level_nodes != 0 ? main->rules.level_nodes : UINT64_MAX;
  for (auto &w : Workers.workers) {
    copy_board(&w->board, root);
    w->nodes = 0;
    w->collect_pv = request.analyse && is_main(w.get());
    w->level_nodes = is_main(w.get()) ? level_nodes : UINT64_MAX;
    w->seldepth = 0;
  }
  prepare_root(&main->board, request, &main->root);
  tb_prepare_root(&main->board, &main->root);
  const int helpers = int(Workers.workers.size()) - 1;
  if (helpers > 0) {
    {
      std::lock_guard<std::mutex> hold(Workers.mutex);
      for (int i = 1; i <= helpers; i++) {
        Workers.workers[size_t(i)]->request = request;
        Workers.workers[size_t(i)]->rules = main->rules;
        Workers.workers[size_t(i)]->root = main->root;
      }
      Workers.running = helpers;
      Workers.generation++;
    }
    Workers.wake.notify_all();
  }
  const move best = id_loop(main);
  if (helpers > 0) {
    stop_search();
    std::unique_lock<std::mutex> hold(Workers.mutex);
    Workers.done.wait(hold, [] { return Workers.running == 0; });
  }
  // Once every worker has stopped, so that the line shown counts all nodes.
  return level_choice(main, best);
}
