// "probe": what the tablebases say of B, then of each legal move: the
// result for the side to move and its distance to the next capture or pawn
// move (DTZ, in plies, signed by the result), as a page shows beside lines.
//   tablebase: win dtz 23          the position
//   tablebase: b1c2 win dtz 1      after b1c2, still for the side to move
// "tablebase: none" when the tablebases do not know the position.
#include "core/io.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "tablebase/probe.h"
#include "tablebase/root.h"

namespace {

// "win dtz 23", "draw", "cursed win dtz 103" ... for a signed distance.
void result_text(int dist, char *out, size_t size) {
  const char *word = dist > 100    ? "cursed win"
                     : dist > 0    ? "win"
                     : dist == 0   ? "draw"
                     : dist >= -100 ? "loss"
                                   : "blessed loss";
  if (dist == 0)
    snprintf(out, size, "%s", word);
  else
    snprintf(out, size, "%s dtz %d", word, dist);
}

}  // namespace

void cmd_probe() {
  // After a refused FEN, B is not the interface's board: nothing to probe.
  if (PositionRefused) {
    my_send("probe(): no position, the last \"position\" was refused\n");
    return;
  }
  int dtz;
  if (!tb_probeable(&B) || !tb_probe_dtz(&B, &dtz)) {
    my_send("tablebase: none\n");
    return;
  }
  char text[32];
  // A mated side has lost at once: no tablebase says so.
  result_text(tb_checkmated(&B) ? -1 : dtz, text, sizeof text);
  my_send("tablebase: %s\n", text);
  move list[MAX_MOVES];
  move *end = gen_moves(&B, list);
  for (move *m = list; m < end; m++) {
    int dist;
    char name[6];
    move_to_string(*m, name);
    if (!tb_move_distance(&B, *m, &dist)) {
      my_send("tablebase: %s none\n", name);
      continue;
    }
    result_text(dist, text, sizeof text);
    my_send("tablebase: %s %s\n", name, text);
  }
}
