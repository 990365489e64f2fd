// The workers of a search and the threads that run them: the main worker
// runs on the calling thread (the command loop's, which polls the input),
// each helper on a thread of its own, created once and parked between
// searches.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchRequest;
struct MainSearch;
struct SearchWorker;

// A WebAssembly build without thread support searches with one thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int MAX_THREADS = 1;
#else
constexpr int MAX_THREADS = 256;
#endif

// The most threads a search can have. In the browser a helper is one of the
// workers started with the engine (web/engine/threads-library.js): one more
// would wait for its worker for ever.
#if defined(__EMSCRIPTEN_PTHREADS__)
extern "C" int qf_thread_pool();
inline int thread_limit() { return qf_thread_pool() < MAX_THREADS ? qf_thread_pool() : MAX_THREADS; }
#else
constexpr int thread_limit() { return MAX_THREADS; }
#endif

// Makes n workers (clamped to 1..thread_limit()): the main worker and n - 1
// helpers, once the old helpers have left their last search. Never called
// during a search.
void set_threads(int n);
int thread_count();

// Searches a copy of root with every worker as the request asks, by the
// rules chosen for it (search/rules.h; a hash table another evaluation
// filled is emptied first); see id_loop. Returns the move to play: the
// main worker's best, or the level's choice among its lines (level_choice),
// as soon as the main worker has stopped: the helpers stop then too, but
// one that has no processor may take a while to see it. A helper still
// leaving an earlier search takes no part in this one. The root is left as
// it was.
move think(const Board *root, const SearchRequest &request);

// Waits until every helper has left its last search: before anything
// changes what they read (the hash table's size or contents, the network,
// the tablebases, the options the search reads, the workers' tables) or
// reads what they count. Never called during a search.
void settle_helpers();
// The helpers that have not yet left their last search.
int busy_helpers();

// Empties every worker's pawn hash and history tables, as at start-up, once
// the helpers have left their last search. Never called during a search.
void clear_worker_tables();
// Empties every worker's histories and evaluation correction of the
// selective search, which a new game starts without. Never called during a
// search.
void clear_worker_histories();

// The main worker, which keeps the last search's counters.
SearchWorker *main_worker();
// The main search's record: the last search's lines and depth.
const MainSearch &main_search();

