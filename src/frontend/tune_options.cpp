/*
 * Turns "setoption" text into a tuning build's parameter, keeping slot, option text and reduction
 * table in step.
 */
#include "frontend/tune_options.h"

#ifdef QF_TUNE
#include <string>

#include "core/io.h"
#include "frontend/numbers.h"
#include "frontend/options.h"
#include "search/reductions.h"

void set_tunable(int *slot, const char *name, int min, int max, const char *value) {
  const Number n = read_number(value, SignedPrefix);
  const int v = n.as_int();
  if (n.fault != NoFault)
    my_send("setoption(): %s value \"%s\" is not a number, keeping %d\n", name, value, *slot);
  else if (v < min || v > max)
    my_send("setoption(): %s value \"%s\" is outside %d..%d, keeping %d\n", name, value, min, max, *slot);
  else
    *slot = v;
  // The handler runs after the raw text is stored, so a refused "abc" with 5 in use becomes "5"
  // again.
  option_set(name, std::to_string(*slot).c_str());
  rebuild_reduction_table();
}
#endif
