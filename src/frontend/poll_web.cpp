// The WebAssembly side of standard input: whole lines from the JavaScript
// input library (web/engine/input-library.js), which takes them out of the
// ring the page writes in a browser, or a reader thread under node. Asking it
// costs one call into JavaScript, so the search's poll stays cheap.
#include <string>

#include "frontend/poll.h"

extern "C" {
int qf_input_line(int wait);  // length of the next line; -1 at the end, -2 none yet
void qf_input_take(char *dst, int length);
}

bool read_input_line(std::string *line) {
  line->clear();
  int n = qf_input_line(1);
  if (n < 0) return false;
  line->resize(size_t(n));
  qf_input_take(line->data(), n);
  return true;
}

bool input_available() { return qf_input_line(0) != -2; }
