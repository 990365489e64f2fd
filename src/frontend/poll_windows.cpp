// The Windows side of standard input: ReadFile into a buffer of our own, and
// for the non-blocking test PeekNamedPipe when the input is a pipe or a file,
// the console's key test when it is a console.
#include <conio.h>
#include <windows.h>

#include <cstring>

#include "frontend/poll.h"

namespace {

char Buffer[4096];
size_t Start = 0, End = 0;  // unread bytes are Buffer[Start..End)
bool Ended = false;

// Set up on first use and kept for the life of the program.
bool Init = false;
HANDLE StdinH = nullptr;
bool IsPipe = false;  // no console: a pipe, a file or the null device

void setup() {
  if (Init) return;
  Init = true;
  StdinH = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  IsPipe = !GetConsoleMode(StdinH, &mode);
}

// Refills the empty buffer with one read; false at end of input or on error.
// A pipe whose writer has gone fails with ERROR_BROKEN_PIPE (or, under wine,
// reads 0 bytes); a file and the console (Ctrl-Z) read 0 bytes at their end.
bool fill() {
  if (Ended) return false;
  setup();
  DWORD n = 0;
  if (StdinH == nullptr || StdinH == INVALID_HANDLE_VALUE ||
      !ReadFile(StdinH, Buffer, sizeof Buffer, &n, nullptr) || n == 0) {
    Ended = true;
    return false;
  }
  Start = 0;
  End = n;
  return true;
}

}  // namespace

// Lines end in "\n" or, the Windows way, "\r\n": the carriage return before a
// newline is dropped, as the runtime's text mode would.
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
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->append(p, End - Start);
    Start = End;
  }
}

bool input_available() {
  setup();
  if (Start < End || Ended) return true;
  if (IsPipe) {
    DWORD avail = 0;
    // Fails when the writer has closed the pipe, and on a file or the null
    // device: the reader then finds the data or meets the end of input.
    if (!PeekNamedPipe(StdinH, nullptr, 0, nullptr, &avail, nullptr)) return true;
    return avail > 0;
  }
  return _kbhit() != 0;
}

bool input_ended() { return Ended && Start == End; }
