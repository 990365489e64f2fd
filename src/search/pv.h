// The principal variation of each score line.
#pragma once

#include "board/board.h"
#include "core/score.h"
#include "search/worker.h"

// Positions the mate finder may expand for one line: the table's line costs a
// few dozen, a line it has lost far more, and a score line must not hold the
// search up for long.
constexpr long MateLineBudget = 20000;

// The line the table holds from b: exact entries with a legal move, up to a
// position drawn by rule; while the line is shorter than reach moves, the
// move of a bound entry too (the refutation of a fail high, the best try of
// a fail low). Returns its length, at most max moves.
int table_line(Board *b, move *line, int max = MAX_PLY, int reach = 0);

// A mate score's whole line: legal moves from b to the checkmate it promises,
// at most as long, the table's moves tried first by both sides. Returns its
// length, or 0 when the budget runs out first or no such line exists.
int mate_line(Board *b, int score, move *line);

// The mate a search's score lines could not find, kept by the driver so that
// the following iterations, which mostly repeat score and move, do not spend
// the budget on it again.
struct MateMiss {
  int score = 0;
  move best = NoMove;
};

// The line of a score line for score, into line (room for MAX_PLY moves):
// the mate for a mate score, otherwise (or when none is found) the table's
// line; never empty while root_best, the iteration's move, is one. Returns
// its length. The board and the table are left as they are. miss may be null.
int score_line(Board *b, int score, move root_best, MateMiss *miss, move *line);

// The same for a root move whose root has no table entry of its own (a root
// searched over some of its moves): first, then the line score_line gives
// from the position after first for first's score; line has room for
// MAX_PLY + 1 moves, of which at most MAX_PLY are given.
int score_line_after(Board *b, int score, move first, move *line);

// Analysis mode: a PV node at ply settled on entry (by the table, mostly)
// takes the table's line from there as its own, read at once while the
// entries that settled it are still there (other threads replace them).
// Changes nothing the search reads.
inline void settled_pv_line(SearchWorker *w, int ply) {
  if (!w->collect_pv) return;
  PvStack &p = w->main->pv;
  p.length[ply] = table_line(&w->board, p.line[ply], MAX_PLY - ply);
}

// The line of an analysis-mode score line of an iteration of depth, into
// line (room for MAX_PLY moves): the search's own line pv (n moves) as far as
// its moves are legal, then the table's line from where it ends (a node the
// table settled ends the search's line early; with several threads the
// exact entries there are often replaced by the time of the report, so up
// to depth moves bound entries count too); for a mate score that does not end in the
// checkmate, the mate finder's line when it finds one. Returns its length;
// the board is left as it is.
int own_line(Board *b, int score, int depth, const move *pv, int n, move *line);
