// Standard input for the targets that never read it: the command loop is
// linked in (it owns the board B) but never runs.
#include "frontend/poll.h"

bool read_input_line(std::string *line) {
  line->clear();
  return false;
}
bool input_available() { return false; }
