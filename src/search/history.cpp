/*
 * Scores a node's moves for ordering and learns from the outcome. order_by_histories gives each
 * move one integer: widely spaced bands separate the kinds of move, and the histories decide
 * within the capture and quiet bands. update_histories feeds a cut-off back into the same tables.
 * Both find the moving piece on its from-square, so the board must stand as before the move.
 */
#include "search/history.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "search/search_info.h"

namespace {

// Ordering bands of the selective search's order, above and below the quiet moves'
// history scores (which stay within three times tune::HistoryMax).
constexpr int TableMoveScore = 1 << 30;
// Offsets inside a capture band reach at most (950 + 950) * 16 + 2048 = 32448, far less than the
// gaps between bands, so no history can carry a move into another band.
constexpr int GoodCaptureBase = 1 << 24;
constexpr int KillerScore = 1 << 20;
constexpr int BadCaptureBase = -(1 << 20);

// Victims by value for the captures' order; a promotion counts as its piece.
constexpr int VictimValue[7] = {100, 320, 330, 500, 950, 0, 0};

void reward_quiet(SearchHistory *h, const Board *b, move m, ContRow *c1, ContRow *c2, int bonus) {
  int pc = coloured(b->turn, b->piece_on[m.fsq]);
  history_gravity(&h->quiet[b->turn][m.fsq][m.tsq], bonus);
  if (c1) history_gravity(&(*c1)[pc][m.tsq], bonus);
  if (c2) history_gravity(&(*c2)[pc][m.tsq], bonus);
}

}  // namespace

void clear_search_history(SearchHistory *h) { std::memset(h, 0, sizeof *h); }

// Division truncates towards zero, so entries of 1 and -1 vanish. The counter moves hold no weight
// and stay as they are.
void age_search_history(SearchHistory *h) {
  int16_t *q = &h->quiet[0][0][0];
  for (size_t i = 0; i < sizeof h->quiet / sizeof *q; i++) q[i] /= 2;
  int16_t *c = &h->capture[0][0][0];
  for (size_t i = 0; i < sizeof h->capture / sizeof *c; i++) c[i] /= 2;
  int16_t *n = &h->cont[0][0][0][0];
  for (size_t i = 0; i < sizeof h->cont / sizeof *n; i++) n[i] /= 2;
}

void update_histories(SearchHistory *h, const Board *b, SearchInfo *info, move best,
                      const MoveSortItem *tried, int count, int depth) {
  const int bonus = history_bonus(depth);
  if (is_quiet(b, best)) {
    ContRow *c1 = cont_row(h, b, 1), *c2 = cont_row(h, b, 2);
    reward_quiet(h, b, best, c1, c2, bonus);
    for (int i = 0; i < count; i++)
      if (is_quiet(b, tried[i].m)) reward_quiet(h, b, tried[i].m, c1, c2, -bonus);
    // Shifting when best is already first would put the same move in both slots and lose the
    // second killer.
    if (!(best == info->killer[0])) {
      info->killer[1] = info->killer[0];
      info->killer[0] = best;
    }
    const GameInfo *st = b->st;
    if (!(st->last_move == NoMove)) h->counter[coloured(b->turn ^ 1, st->piece)][st->last_move.tsq] = best;
  } else {
    history_gravity(capture_entry(h, b, best), bonus);
  }
  // A capture tried before the best move failed to cut off, whatever the best was.
  for (int i = 0; i < count; i++)
    if (!is_quiet(b, tried[i].m)) history_gravity(capture_entry(h, b, tried[i].m), -bonus);
}

void order_by_histories(SearchHistory *h, const Board *b, const SearchInfo *info, move counter,
                        const ContRow *c1, const ContRow *c2, MoveSortList *list) {
  int top = INT_MIN;
  for (int i = 0; i < list->count; i++) {
    MoveSortItem *it = &list->items[i];
    const move m = it->m;
    if (m == info->tt_move) {
      it->score = TableMoveScore;
    } else if (!is_quiet(b, m)) {
      int victim = m.ep ? PAWN : b->piece_on[m.tsq];
      int value = VictimValue[victim] + VictimValue[m.promotion];
      // History adds at most 2048 either way, worth 128 points of victim value: it can lift a
      // knight capture over a rook capture, but not a rook over a queen.
      int s = value * 16 + *capture_entry(h, b, m) / 8;
      it->score = item_see(b, it) >= 0 ? GoodCaptureBase + s : BadCaptureBase + s;
    } else if (m == info->killer[0]) {
      it->score = KillerScore + 2;
    } else if (m == info->killer[1]) {
      it->score = KillerScore + 1;
    } else if (m == counter) {
      it->score = KillerScore;
    } else {
      it->score = quiet_history(h, b, m, c1, c2);
    }
    top = std::max(top, it->score);
  }
  // The highest score given, or INT_MIN for an empty list.
  list->top = top;
}
