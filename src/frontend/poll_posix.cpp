// The POSIX side of standard input: read(2) into a buffer of our own, and
// select(2) with a zero timeout for the non-blocking test.
#include <errno.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstring>

#include "frontend/poll.h"

namespace {

char Buffer[4096];
size_t Start = 0, End = 0;  // unread bytes are Buffer[Start..End)
bool Ended = false;

// Refills the empty buffer with one read; false at end of input or on error.
bool fill() {
  if (Ended) return false;
  ssize_t n;
  do n = read(0, Buffer, sizeof Buffer);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    Ended = true;
    return false;
  }
  Start = 0;
  End = size_t(n);
  return true;
}

}  // namespace

bool read_input_line(std::string *line) {
  line->clear();
  bool any = false;
  for (;;) {
    if (Start == End && !fill()) return any;
    any = true;
    const char *p = Buffer + Start;
    const char *nl = static_cast<const char *>(memchr(p, '\n', End - Start));
    if (nl) {
      line->append(p, size_t(nl - p));
      Start += size_t(nl - p) + 1;
      return true;
    }
    line->append(p, End - Start);
    Start = End;
  }
}

// Only a whole line counts as waiting: reading a line that has not all
// arrived would block, and hold a running search up until the writer sends
// the rest. So the bytes that are there are taken into the buffer, and the
// test is for a newline among them.
bool input_available() {
  for (;;) {
    if (Ended || memchr(Buffer + Start, '\n', End - Start)) return true;
    // A line longer than the whole buffer: the reader takes it as it comes.
    if (Start == 0 && End == sizeof Buffer) return true;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval zero = {0, 0};
    int r = select(1, &readable, nullptr, nullptr, &zero);
    // A descriptor select cannot watch (closed, say) is left to the reader,
    // which then meets the end of input instead of the search polling forever.
    if (r < 0) return errno != EINTR;
    if (r == 0 || !FD_ISSET(0, &readable)) return false;
    memmove(Buffer, Buffer + Start, End - Start);
    End -= Start;
    Start = 0;
    ssize_t n = read(0, Buffer + End, sizeof Buffer - End);  // readable: does not block
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reader still hands out the bytes before the end as a last line.
      Ended = true;
      return true;
    }
    End += size_t(n);
  }
}

bool input_ended() { return Ended && Start == End; }
