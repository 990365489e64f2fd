// The POSIX side of standard input: read(2) into a buffer of our own, and
// select(2) with a zero timeout for the non-blocking test.
#include <errno.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstring>

#include "frontend/input_buffer.h"
#include "frontend/poll.h"

namespace {

InputBuffer In;

// Refills the empty buffer with one read; false at end of input or on error.
bool fill() {
  if (In.ended) return false;
  ssize_t n;
  do n = read(0, In.data, sizeof In.data);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    In.ended = true;
    return false;
  }
  In.start = 0;
  In.end = size_t(n);
  return true;
}

}  // namespace

bool read_input_line(std::string *line) { return In.read_line(line, fill); }

// Only a whole line counts as waiting: reading a line that has not all
// arrived would block, and hold a running search up until the writer sends
// the rest. So the bytes that are there are taken into the buffer, and the
// test is for a newline among them.
bool input_available() {
  for (;;) {
    if (In.ended || In.has_line()) return true;
    // A line longer than the whole buffer: the reader takes it as it comes.
    if (In.start == 0 && In.end == sizeof In.data) return true;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval zero = {0, 0};
    int r = select(1, &readable, nullptr, nullptr, &zero);
    // A descriptor select cannot watch (closed, say) is left to the reader,
    // which then meets the end of input instead of the search polling forever.
    if (r < 0) return errno != EINTR;
    if (r == 0 || !FD_ISSET(0, &readable)) return false;
    memmove(In.data, In.data + In.start, In.end - In.start);
    In.end -= In.start;
    In.start = 0;
    ssize_t n = read(0, In.data + In.end, sizeof In.data - In.end);  // readable: does not block
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reader still hands out the bytes before the end as a last line.
      In.ended = true;
      return true;
    }
    In.end += size_t(n);
  }
}
