// The histories of the selective search: what the moves tried so far in
// this game did, by move, by capture and by the one or two moves before, so
// that the search orders, reduces and prunes by them. Kept from one search
// to the next and aged; emptied by a new game or "Clear Hash".
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/order.h"
#include "search/tunables.h"

// Every entry stays within -tune::HistoryMax..tune::HistoryMax (16384): an
// update moves it towards the bound by a share of the distance left
// (history_gravity).

// A piece with its colour, 0..11: colour * 6 + kind.
inline int coloured(int colour, int kind) { return colour * 6 + kind; }

// The entries of one earlier move: [coloured piece][to-square] of the move
// that follows it.
using ContRow = int16_t[12][64];

// Layout, per worker (about 1.2 MB):
//   quiet    [colour][from][to] of a quiet move
//   capture  [coloured piece][to][kind captured] of a capture or promotion
//            (NO_PIECE for a promotion that takes nothing)
//   cont     [coloured piece][to] of a move, then the row of the moves that
//            follow it one or two plies later (continuation)
//   counter  [coloured piece][to] of a move: the quiet reply that last
//            refuted it
struct SearchHistory {
  int16_t quiet[2][64][64];
  int16_t capture[12][64][7];
  ContRow cont[12][64];
  move counter[12][64];
};

void clear_search_history(SearchHistory *h);
// Between two searches of a game: the entries keep half their weight.
void age_search_history(SearchHistory *h);

// Moves e by bonus (of either sign, |bonus| <= tune::HistoryMax) with the
// gravity that keeps it within the bound.
inline void history_gravity(int16_t *e, int bonus) {
  int v = *e + bonus - *e * (bonus < 0 ? -bonus : bonus) / tune::HistoryMax;
  *e = int16_t(v);
}

// The update of a depth's result: grows with the depth, then levels off.
inline int history_bonus(int depth) {
  const int b = depth * tune::HistoryBonusScale - tune::HistoryBonusOffset;
  return b < tune::HistoryBonusMax ? b : tune::HistoryBonusMax;
}

// The continuation row of the move made `back` plies before the node (1 or
// 2), or null when there is none (a null move, or before the search's root
// record).
inline ContRow *cont_row(SearchHistory *h, const Board *b, int back) {
  const GameInfo *st = b->st - (back - 1);
  if (st < b->game_stack || st->last_move == NoMove) return nullptr;
  int mover = (b->turn + back) & 1;
  return &h->cont[coloured(mover, st->piece)][st->last_move.tsq];
}

// The quiet move's two continuation entries (rows c1 and c2, either null).
inline int cont_history(const Board *b, move m, const ContRow *c1, const ContRow *c2) {
  int pc = coloured(b->turn, b->piece_on[m.fsq]);
  return (c1 ? (*c1)[pc][m.tsq] : 0) + (c2 ? (*c2)[pc][m.tsq] : 0);
}

// The quiet move's score by its histories: its own and its two continuations.
inline int quiet_history(const SearchHistory *h, const Board *b, move m, const ContRow *c1,
                         const ContRow *c2) {
  return h->quiet[b->turn][m.fsq][m.tsq] + cont_history(b, m, c1, c2);
}

// The capture history entry of a tactical move (en passant takes a pawn).
inline int16_t *capture_entry(SearchHistory *h, const Board *b, move m) {
  int victim = m.ep ? PAWN : (b->all_bb[b->turn] & Bit[m.tsq]) ? NO_PIECE : b->piece_on[m.tsq];
  return &h->capture[coloured(b->turn, b->piece_on[m.fsq])][m.tsq][victim];
}

// The quiet reply that last refuted the move before the node, or NoMove.
inline move counter_move(const SearchHistory *h, const Board *b) {
  const GameInfo *st = b->st;
  if (st->last_move == NoMove) return NoMove;
  return h->counter[coloured(b->turn ^ 1, st->piece)][st->last_move.tsq];
}

// A node's result for the histories: best (a cut-off) rewarded by depth,
// every move tried before it of the same kind (tried, count of them)
// penalised, and a quiet best move becomes the killer and the counter move.
void update_histories(SearchHistory *h, const Board *b, SearchInfo *info, move best,
                      const MoveSortItem *tried, int count, int depth);

// Scores the main search's list (of gen_moves) for the selective search's order (reading h): the table
// move, captures that do not lose by the exchange (by victim, then capture
// history), the killers and the counter move, quiet moves by their
// histories, and last the losing captures. The node's counter move and
// continuation rows are the caller's, which needs them for its reductions too.
void order_by_histories(SearchHistory *h, const Board *b, const SearchInfo *info, move counter,
                        const ContRow *c1, const ContRow *c2, MoveSortList *list);
