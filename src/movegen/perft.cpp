// Counts the legal move paths of a given length; the root prints its split.
#include "movegen/perft.h"

#include <cinttypes>

#include "core/io.h"
#include "core/work.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"

namespace {
unsigned InteriorNodes = 0;
}

uint64_t perft(Board *b, int depth, int ply) {
  if (ply == 0) start_work();
  move list[MAX_MOVES];
  const move *end = gen_moves(b, list);
  char san[8];

  // The last level is counted, not played: that is most of the work saved.
  // Below the root it is not even listed (count_moves). Depths below 1 count
  // like 1, so the recursion always ends.
  if (depth <= 1) {
    if (ply == 0) {
      for (const move *m = list; m < end; m++) {
        move_to_san(b, *m, san);
        my_send("%s\n", san);
      }
    }
    return uint64_t(end - list);
  }

  if ((++InteriorNodes & 4095) == 0) poll_input();
  uint64_t total = 0;
  for (const move *m = list; m < end && !work_stopped(); m++) {
    play(b, *m);
    const uint64_t n = depth == 2 ? uint64_t(count_moves(b)) : perft(b, depth - 1, ply + 1);
    undo(b);
    if (work_stopped()) break;
    if (ply == 0) {
      move_to_san(b, *m, san);
      my_send("%s\t%" PRIu64 "\n", san, n);
    }
    total += n;
  }
  return total;
}
