// The Windows side of standard input: ReadFile into a buffer of our own, and
// for the non-blocking test PeekNamedPipe when the input is a pipe or a file,
// the console's key test when it is a console. A pipe that cannot be peeked
// (wine answers ERROR_NOT_SUPPORTED for a Unix pipe or FIFO it was handed) is
// read by a thread of its own instead, and the test looks at what it has
// brought in: otherwise every test would say "waiting" and the next read
// would block a running search or perft until a line came.
#include <conio.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/input_buffer.h"
#include "frontend/poll.h"

namespace {

InputBuffer In;

// Set up on first use and kept for the life of the program.
bool Init = false;
HANDLE StdinH = nullptr;
bool IsPipe = false;  // no console: a pipe, a file or the null device

// The reader thread's side, used only for a pipe that cannot be peeked.
bool Threaded = false;
std::mutex Lock;
std::condition_variable Arrived;
std::string Pending;      // bytes the thread has read that fill has not taken
bool PendingEnd = false;  // the thread has met the end of input

void reader() {
  char chunk[4096];
  for (;;) {
    DWORD n = 0;
    bool ok = ReadFile(StdinH, chunk, sizeof chunk, &n, nullptr) && n > 0;
    std::lock_guard<std::mutex> hold(Lock);
    if (ok) Pending.append(chunk, n);
    else PendingEnd = true;
    Arrived.notify_all();
    if (!ok) return;
  }
}

void setup() {
  if (Init) return;
  Init = true;
  StdinH = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  IsPipe = !GetConsoleMode(StdinH, &mode);
  DWORD avail;
  if (IsPipe && GetFileType(StdinH) == FILE_TYPE_PIPE &&
      !PeekNamedPipe(StdinH, nullptr, 0, nullptr, &avail, nullptr) &&
      GetLastError() != ERROR_BROKEN_PIPE) {
    Threaded = true;
    std::thread(reader).detach();  // blocked in ReadFile at exit: nothing to clean up
  }
}

// Refills the empty buffer with one read; false at end of input or on error.
// A pipe whose writer has gone fails with ERROR_BROKEN_PIPE (or, under wine,
// reads 0 bytes); a file and the console (Ctrl-Z) read 0 bytes at their end.
bool fill() {
  if (In.ended) return false;
  setup();
  if (Threaded) {
    std::unique_lock<std::mutex> hold(Lock);
    Arrived.wait(hold, [] { return !Pending.empty() || PendingEnd; });
    if (Pending.empty()) {
      In.ended = true;
      return false;
    }
    size_t n = std::min(Pending.size(), sizeof In.data);
    memcpy(In.data, Pending.data(), n);
    Pending.erase(0, n);
    In.start = 0;
    In.end = n;
    return true;
  }
  DWORD n = 0;
  if (StdinH == nullptr || StdinH == INVALID_HANDLE_VALUE ||
      !ReadFile(StdinH, In.data, sizeof In.data, &n, nullptr) || n == 0) {
    In.ended = true;
    return false;
  }
  In.start = 0;
  In.end = n;
  return true;
}

}  // namespace

// Lines end in "\n" or, the Windows way, "\r\n": the carriage return before a
// newline (or at the end of a last line) is dropped, as the runtime's text
// mode would.
bool read_input_line(std::string *line) {
  if (!In.read_line(line, fill)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool input_available() {
  setup();
  if (Threaded) {
    // Only a whole line counts, so that reading it cannot block.
    if (In.ended || In.has_line()) return true;
    std::lock_guard<std::mutex> hold(Lock);
    return PendingEnd || Pending.find('\n') != std::string::npos || Pending.size() >= sizeof In.data;
  }
  if (!In.empty() || In.ended) return true;
  if (IsPipe) {
    DWORD avail = 0;
    // Fails when the writer has closed the pipe, and on a file or the null
    // device: the reader then finds the data or meets the end of input.
    if (!PeekNamedPipe(StdinH, nullptr, 0, nullptr, &avail, nullptr)) return true;
    return avail > 0;
  }
  return _kbhit() != 0;
}
