#include "search/tt.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "search/helper_priority.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

TTable TT;

// Length of the current table's mapping; 0 when it came from calloc.
static size_t mapped_bytes = 0;

// Largest power of two not above n (n > 0).
static uint64_t floor_pow2(uint64_t n) { return uint64_t(1) << (63 - std::countl_zero(n)); }

#if defined(__linux__)
// Tables of at least one huge page are mapped on huge-page boundaries and
// marked for huge pages: the random probes then miss the TLB far less often.
// Fresh anonymous pages are zero and only taken when first touched, as with
// calloc.
constexpr size_t HugePage = size_t(2) << 20;

static TTSlot *map_entries(size_t bytes) {
  size_t len = bytes + HugePage;  // room to slide to the next boundary
  if (len < bytes) return nullptr;
  void *p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (start + HugePage - 1) & ~uintptr_t(HugePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  size_t tail = len - (aligned - start) - bytes;
  if (tail) munmap(reinterpret_cast<void *>(aligned + bytes), tail);
  madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);  // a hint: failure is harmless
  return reinterpret_cast<TTSlot *>(aligned);
}
#endif

// Runs fill(start, length) over [0, bytes) in chunks of whole pages, on
// several threads when the range is large: the kernel's work of giving out
// and zeroing fresh pages (and of compacting memory into huge pages) runs on
// the thread that first writes a page, so one thread alone takes many
// seconds over gigabytes. Up to one thread per usable processor and 256 MB,
// at most 16; a thread that cannot be started leaves its chunk to this one.
// The WebAssembly build's memory is already the module's: one thread.
template <class Fill>
static void for_chunks(size_t bytes, Fill fill) {
  constexpr size_t Page = 4096;
  size_t parts = 1;
#if !defined(__EMSCRIPTEN__)
  constexpr size_t PerThread = size_t(256) << 20;
  parts = std::min<size_t>({size_t(usable_cpus()), bytes / PerThread, 16});
  parts = std::max<size_t>(parts, 1);
#endif
  size_t chunk = (bytes / parts + Page - 1) / Page * Page;
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < parts; i++) {
    size_t start = i * chunk;
    if (start >= bytes) break;
    size_t len = std::min(chunk, bytes - start);
    try {
      helpers.emplace_back(fill, start, len);
    } catch (const std::system_error &) {
      fill(start, len);
    }
  }
  fill(size_t(0), std::min(chunk, bytes));
  for (std::thread &t : helpers) t.join();
}

// Fresh zeroed memory is only taken from the system page by page as it is
// first written, and each first write stalls. Writing one zero into every
// page now makes the whole table resident while nobody's clock runs, instead
// of in the search's first nodes.
static void make_resident(TTSlot *table, size_t bytes) {
  char *base = reinterpret_cast<char *>(table);
  for_chunks(bytes, [base](size_t start, size_t len) {
    volatile char *p = base + start;
    for (size_t i = 0; i < len; i += 4096) p[i] = 0;
    if (len) p[len - 1] = 0;
  });
}

// Whether the machine has the memory for a resident table of bytes. Once
// every page is written an oversized table would not fail gracefully but
// push the machine into swap or get the program killed, so a table may take
// at most half the memory the system says is available (on Linux the
// physical memory when it does not say).
static bool memory_for(uint64_t bytes) {
#if defined(__linux__)
  uint64_t available = 0;
  if (FILE *f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) available = uint64_t(kb) << 10;
    std::fclose(f);
  }
  long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  if (available == 0 && pages > 0 && page_size > 0) available = uint64_t(pages) * uint64_t(page_size);
  if (available > 0) return bytes <= available / 2;
#elif defined(_WIN32)
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) return bytes <= status.ullAvailPhys / 2;
#endif
  (void)bytes;
  return true;
}

// A zeroed, resident array of count entries, or null when the machine cannot
// give it (including sizes beyond the address space of a 32-bit build).
static TTSlot *alloc_entries(uint64_t count, size_t *mapped) {
  *mapped = 0;
  if (count > SIZE_MAX / sizeof(TTSlot) || !memory_for(count * sizeof(TTSlot))) return nullptr;
  size_t bytes = size_t(count) * sizeof(TTSlot);
  TTSlot *t = nullptr;
#if defined(__linux__)
  if (bytes >= HugePage) {
    t = map_entries(bytes);
    if (t) *mapped = bytes;
  } else
#endif
    t = static_cast<TTSlot *>(calloc(size_t(count), sizeof(TTSlot)));
  if (t) make_resident(t, bytes);
  return t;
}

// Gives back a table from alloc_entries; mapped is what it set.
static void free_entries(TTSlot *table, size_t mapped) {
#if defined(__linux__)
  if (mapped) {
    munmap(table, mapped);
    return;
  }
#endif
  (void)mapped;
  free(table);
}

bool tt_alloc(uint64_t bytes) {
  uint64_t want = bytes < sizeof(TTSlot) ? 0 : floor_pow2(bytes / sizeof(TTSlot));
  if (want == TT.count) return true;
  if (want == 0) {
    tt_free();
    return true;
  }
  // Try the size asked for, then halve it, never going below what the table
  // already has (that size is at hand). A fresh zeroed array plus a copy of
  // the common prefix keeps every surviving entry in its slot: the index is
  // the key masked by count - 1.
  for (uint64_t count = want; count > 0; count >>= 1) {
    if (count == TT.count) return false;
    size_t mapped;
    TTSlot *table = alloc_entries(count, &mapped);
    if (!table) continue;
    if (TT.table) memcpy(table, TT.table, size_t(std::min(count, TT.count)) * sizeof(TTSlot));
    free_entries(TT.table, mapped_bytes);
    mapped_bytes = mapped;
    TT.table = table;
    TT.count = count;
    return count == want;
  }
  return false;  // not even one entry, and no table before: stays empty
}

void tt_clear() {
  TT.scores_of = 0;
  if (!TT.table) return;
  char *base = reinterpret_cast<char *>(TT.table);
  for_chunks(size_t(TT.count) * sizeof(TTSlot), [base](size_t start, size_t len) { memset(base + start, 0, len); });
}

void tt_free() {
  free_entries(TT.table, mapped_bytes);
  mapped_bytes = 0;
  TT.table = nullptr;
  TT.count = 0;
  TT.scores_of = 0;
}

bool tt_keep_scores_of(uint64_t scores_from) {
  const bool other = tt_holds_other_scores(scores_from);
  if (other) tt_clear();
  TT.scores_of = scores_from;
  return other;
}

void tt_write(uint64_t key, int score, int eval, int type, int depth, move best) {
  if (TT.count == 0) return;
  TTSlot *slot = tt_slot(key);
  TTEntry e = tt_read(slot);
  if ((e.key_type & TT_KEY_MASK) == (key & TT_KEY_MASK) && e.depth > depth && e.date == tt_date())
    return;
  e.key_type = (key & TT_KEY_MASK) | uint64_t(type) << 62;
  e.eval = int16_t(eval);
  e.score = int16_t(score);
  e.best = best;
  e.depth = int8_t(depth);
  e.date = tt_date();
  tt_put(slot, e);
}

int tt_hashfull() {
  const uint64_t sample = std::min<uint64_t>(TT.count, 1000);
  if (sample == 0) return 0;
  uint64_t used = 0;
  for (uint64_t i = 0; i < sample; i++) {
    TTEntry e = tt_read(&TT.table[i]);
    used += e.key_type != 0 && e.date == tt_date();
  }
  return int(used * 1000 / sample);
}

void tt_refresh(uint64_t key) {
  TTEntry e;
  if (!tt_probe(key, &e)) return;
  e.date = tt_date();
  tt_put(tt_slot(key), e);
}
