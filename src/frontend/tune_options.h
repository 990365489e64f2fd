// The tuning build's options (QF_TUNE): one spin per tunable of
// search/tunables.h, listed after the engine's own options by "uci" and set
// by "setoption" once a search has ended. A normal build has none:
// TUNABLE_OPTIONS is then empty.
#pragma once

#ifdef QF_TUNE
#include "search/tunables.h"

// Sets the tunable in *slot (named name, within min..max) from the option's
// text and builds again the tables made from tunables; a value that is no
// number or lies outside the range is refused with a message, and the
// option's text goes back to the value in use.
void set_tunable(int *slot, const char *name, int min, int max, const char *value);

#define QF_TUNABLE_OPTION(name, value, min, max)                     \
  {#name, #value, "spin", min, max, false, true,                     \
   [](const char *v) { set_tunable(&tune::name, #name, min, max, v); }},
#define TUNABLE_OPTIONS QF_TUNABLES(QF_TUNABLE_OPTION)
#else
#define TUNABLE_OPTIONS
#endif
