// The principal variation of a score line: read back from the table, and for
// a mate score the whole mate down to the checkmate.
#include "search/pv.h"

#include <algorithm>
#include <vector>

#include "movegen/movegen.h"
#include "search/tt.h"

namespace {

// The mate finder's state: the line so far and what is left of its work.
struct MateWalk {
  Board *b;
  int parity;              // ply parity of the checkmate: 1 when the root side mates
  long budget;             // positions it may still expand
  move *line;              // moves from the root
  int length;              // plies of the line once found
  std::vector<move> lists; // MAX_MOVES per ply: too large for a small stack
};

// Whether a checkmate of the losing side lies within left plies of this
// position at ply, through no position drawn by rule; the moves leading to
// it go to w->line from ply on. Both sides try the table's move first, so
// the search's own line comes out whenever the table still holds it.
bool reach_mate(MateWalk *w, int ply, int left) {
  Board *b = w->b;
  move *list = &w->lists[size_t(ply) * MAX_MOVES];
  move *end = gen_moves(b, list);
  if (end == list) {
    if (!b->st->checkers || (ply & 1) != w->parity) return false;
    w->length = ply;
    return true;
  }
  // The last ply can only be the winner's checking move.
  const bool last = left == 1;
  if (left == 0 || (last && ((ply + 1) & 1) != w->parity)) return false;
  if (game_ply(b) >= GAME_STACK - 1 || --w->budget < 0) return false;
  TTEntry e;
  if (tt_probe(get_key(b), &e)) {
    move *t = std::find(list, end, e.best);
    if (t != end) std::swap(*list, *t);
  }
  for (move *m = list; m < end; m++) {
    if (last && !is_check(b, *m)) continue;
    play(b, *m);
    bool found = !board_is_draw(b) && reach_mate(w, ply + 1, left - 1);
    undo(b);
    if (found) {
      w->line[ply] = *m;
      return true;
    }
  }
  return false;
}

}  // namespace

int table_line(Board *b, move *line, int max, int reach) {
  int played = 0;
  for (int i = 0; i < max; i++) {
    if (game_ply(b) >= GAME_STACK - 1) break;  // no record left to play into
    TTEntry e;
    if (!tt_probe(get_key(b), &e) || !(tt_type(&e) == PV_NODE || i < reach) ||
        !move_ok(b, e.best) || board_is_draw(b))
      break;
    line[played++] = e.best;
    play(b, e.best);
  }
  for (int i = played; i > 0; i--) undo(b);
  return played;
}

int mate_line(Board *b, int score, move *line) {
  const int plies = score > 0 ? MATE - score : MATE + score;
  if (plies <= 0 || plies > MAX_PLY) return 0;
  MateWalk w{b, plies & 1, MateLineBudget, line, 0,
             std::vector<move>(size_t(plies + 1) * MAX_MOVES)};
  return reach_mate(&w, 0, plies) ? w.length : 0;
}

int score_line(Board *b, int score, move root_best, MateMiss *miss, move *line) {
  int n = 0;
  if (is_mate_score(score) &&
      !(miss && miss->score == score && miss->best == root_best)) {
    n = mate_line(b, score, line);
    if (n == 0 && miss) *miss = MateMiss{score, root_best};
  }
  if (n == 0) n = table_line(b, line);
  if (n == 0 && !(root_best == NoMove)) line[n++] = root_best;
  return n;
}

int score_line_after(Board *b, int score, move first, move *line) {
  line[0] = first;
  int n = 1;
  play(b, first);
  // The score seen from the position after first: a mate one ply nearer.
  int after = score >= MATE_BOUND ? -score - 1 : score <= -MATE_BOUND ? -score + 1 : -score;
  if (!board_is_draw(b)) n += score_line(b, after, NoMove, nullptr, line + 1);
  undo(b);
  return std::min(n, MAX_PLY);
}

int own_line(Board *b, int score, int depth, const move *pv, int n, move *line) {
  int played = 0;
  while (played < n && played < MAX_PLY && game_ply(b) < GAME_STACK - 1 && move_ok(b, pv[played])) {
    line[played] = pv[played];
    play(b, pv[played++]);
  }
  // Where a node was settled by the table the search's line stops: the
  // table's line goes on from there.
  if (played < MAX_PLY && !(played > 0 && board_is_draw(b))) {
    move rest[MAX_PLY];
    int more = table_line(b, rest, MAX_PLY - played, depth - played);
    std::copy(rest, rest + more, line + played);
    for (int i = 0; i < more; i++) play(b, rest[i]);
    played += more;
  }
  move replies[MAX_MOVES];
  const bool mated = b->st->checkers && gen_moves(b, replies) == replies;
  for (int i = played; i > 0; i--) undo(b);
  if (is_mate_score(score) && !mated) {
    move mate[MAX_PLY];
    int m = mate_line(b, score, mate);
    if (m > 0) {
      std::copy(mate, mate + m, line);
      return m;
    }
  }
  return played;
}
