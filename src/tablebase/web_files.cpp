#include "tablebase/web_files.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/threading.h>

#include <atomic>
#include <climits>
#include <cstdlib>

namespace {

// The mailbox, one request at a time. Its words, as the page reads them
// (web/engine/engine.mjs, FileServer):
//   0 lock    0 free, 1 a thread's request under way
//   1 state   request number << 2 | phase: 1 asked (the page's turn),
//             2 answered (the thread's), 3 given up by the thread
//   2 op      1 list a folder, 2 read a file, 3 copy what was read to dest
//   3 path, 4 its length in bytes
//   5 result  the bytes read, -1 not the page's, -2 could not be had
//   6 dest    where the page copies them
//   7 on      1 when the page serves files (set before main runs)
struct alignas(8) Mailbox {
  std::atomic<int32_t> lock{0}, state{0};
  int32_t op = 0, path = 0, path_length = 0, result = 0, dest = 0;
  std::atomic<int32_t> on{0};
};
static_assert(sizeof(Mailbox) == 32, "the page reads eight 32-bit words");
Mailbox Box;
uint32_t Requests = 0;  // numbers the requests; written under the lock

enum { ListOp = 1, ReadOp = 2, CopyOp = 3 };
// Long enough for a large file from a slow disk or network.
constexpr double AnswerMs = 120000;

}  // namespace

// The worker glue's announcement of the mailbox to the page (web/engine/files-library.js).
extern "C" int qf_files_announce(void *mailbox);

namespace {

// Asks the page at start-up whether it serves files.
struct Announce {
  Announce() { Box.on.store(qf_files_announce(&Box) ? 1 : 0); }
} AnnounceAtStart;

class Held {
 public:
  Held() {
    while (Box.lock.exchange(1, std::memory_order_acquire) != 0)
      emscripten_futex_wait(&Box.lock, 1, 100);
  }
  ~Held() {
    Box.lock.store(0, std::memory_order_release);
    emscripten_futex_wake(&Box.lock, 1);
  }
};

// Posts the mailbox's request as number n and waits for the page's answer;
// false when none came in time (the request is then given up).
bool ask(uint32_t n) {
  const int32_t asked = int32_t(n << 2 | 1), answered = int32_t(n << 2 | 2);
  Box.state.store(asked, std::memory_order_seq_cst);
  emscripten_futex_wake(&Box.state, INT_MAX);
  const double until = emscripten_get_now() + AnswerMs;
  for (;;) {
    int32_t s = Box.state.load(std::memory_order_seq_cst);
    if (s == answered) return true;
    double left = until - emscripten_get_now();
    if (left <= 0) {
      int32_t expected = asked;
      if (Box.state.compare_exchange_strong(expected, int32_t(n << 2 | 3))) return false;
      continue;  // answered just now
    }
    emscripten_futex_wait(&Box.state, uint32_t(s), left < 1000 ? left : 1000);
  }
}

// One request of op for path: 1 with the bytes, 0 not the page's, -1 failed.
int request(int op, const std::string &path, uint8_t **data, size_t *size, std::string *why) {
  *data = nullptr;
  *size = 0;
  if (!Box.on.load()) return 0;
  Held hold;
  uint32_t n = ++Requests & 0x1fffffff;
  Box.op = op;
  Box.path = int32_t(reinterpret_cast<intptr_t>(path.data()));
  Box.path_length = int32_t(path.size());
  if (!ask(n)) {
    *why = "was not sent by the page in time";
    return -1;
  }
  int32_t got = Box.result;
  if (got == -1) return 0;
  if (got < 0) {
    *why = "could not be fetched by the page";
    return -1;
  }
  uint8_t *bytes = static_cast<uint8_t *>(std::malloc(got > 0 ? size_t(got) : 1));
  if (!bytes) {
    *why = "does not fit in the memory left";
    // The page drops what it read on the next request.
    return -1;
  }
  if (got > 0) {
    Box.op = CopyOp;
    Box.dest = int32_t(reinterpret_cast<intptr_t>(bytes));
    if (!ask(n) || Box.result != 0) {
      // The page may still write there: the block is left to it, not freed.
      *why = "was not copied by the page in time";
      return -1;
    }
  }
  *data = bytes;
  *size = size_t(got);
  return 1;
}

}  // namespace

bool web_folder(const std::string &folder, std::vector<std::string> *names) {
  uint8_t *data;
  size_t size;
  std::string why;
  int got = request(ListOp, folder, &data, &size, &why);
  if (got <= 0) return false;  // a folder the page fails to list is read as none of its own
  // One name a line.
  std::string text(reinterpret_cast<const char *>(data), size);
  std::free(data);
  for (size_t from = 0; from < text.size();) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    if (to > from) names->push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return true;
}

int web_file(const char *path, uint8_t **data, size_t *size, std::string *why) {
  return request(ReadOp, path, data, size, why);
}

#else

bool web_folder(const std::string &, std::vector<std::string> *) { return false; }

int web_file(const char *, uint8_t **, size_t *, std::string *) { return 0; }

#endif
