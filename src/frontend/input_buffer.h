// The buffer of the platform input readers (poll_posix.cpp, poll_windows.cpp):
// the bytes read ahead of the lines handed out, and the whole-line reader
// over it.
#pragma once

#include <cstring>
#include <string>

struct InputBuffer {
  char data[4096];
  size_t start = 0, end = 0;  // unread bytes are data[start..end)
  bool ended = false;         // the end of input (or a read error) was met

  bool empty() const { return start == end; }
  // Whether a whole line is waiting in the buffer.
  bool has_line() const { return std::memchr(data + start, '\n', end - start) != nullptr; }

  // Reads one whole line, whatever its length, into *line without its
  // newline; fill() refills the empty buffer and returns false at the end of
  // input. A last line without a newline still counts. False at the end of
  // input.
  template <class Fill>
  bool read_line(std::string *line, Fill fill) {
    line->clear();
    bool any = false;
    for (;;) {
      if (start == end && !fill()) return any;
      any = true;
      const char *p = data + start;
      const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - start));
      if (nl) {
        line->append(p, size_t(nl - p));
        start += size_t(nl - p) + 1;
        return true;
      }
      line->append(p, end - start);
      start = end;
    }
  }
};
