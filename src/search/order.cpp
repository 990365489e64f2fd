#include "search/order.h"

#include <algorithm>
#include <climits>

#include "board/see.h"
#include "movegen/movegen.h"
#include "search/search_info.h"

namespace {

// Ordering ranks: most valuable victim first, least valuable attacker first.
constexpr int victim_value[7] = {1, 2, 2, 3, 4, 0, 0};
constexpr int attacker_value[6] = {4, 3, 3, 2, 1, 5};

// Base of the tactical scores: a losing capture scores TacticalBase + see, so
// one that loses less than 1016 still sorts above the killers.
constexpr int TacticalBase = 3016;

}  // namespace

void history_update(HistoryTable *t, const Board *b, move m, int bonus) {
  int &e = t->h[b->turn][b->piece_on[m.fsq]][m.tsq];
  e += bonus;
  if (e > 1999 || e < -1999) {
    int *h = &t->h[0][0][0];
    for (int i = 0; i < 2 * 6 * 64; i++) h[i] /= 2;
  }
}

void gen_moves(const Board *b, MoveSortList *list, int mode) {
  int us = b->turn, them = us ^ 1;
  move moves[256];
  move *end;
  if (b->st->checkers) {
    end = gen_evasion(b, moves);
  } else if (mode == 0) {
    bitboard targets = ~b->all_bb[us];
    end = gen_piece_moves(b, targets, moves, true);
    end = gen_pawn_moves(b, targets, end, true);
    end = gen_castling(b, end);
  } else {
    end = gen_piece_moves(b, b->all_bb[them], moves, true);
    end = gen_pawn_moves(b, (b->all_bb[them] | PPromotionRank[us]) & ~b->all_bb[us], end, false);
    if (mode == 1) {
      end = gen_castling(b, end);
      end = gen_quiet_checks(b, end);
    }
  }
  int count = int(end - moves);
  list->count = count;
  list->idx = 0;
  list->top = 0;
  for (int i = 0; i < count; i++) list->items[i] = MoveSortItem{moves[i], SEE_UNKNOWN, 0};
}

void gen_msl(const Board *b, const HistoryTable *history, MoveSortList *list, int mode,
             const SearchInfo *info) {
  gen_moves(b, list, mode);
  const GameInfo *st = b->st;
  int us = b->turn, them = us ^ 1;
  bool plain_tactics = mode == 2 && !st->checkers;
  bitboard pawn_attacks = st->attacks[them][PAWN];
  // A quiet move other than the table move: killers, then the history score.
  auto quiet_score = [&](move m, int piece) {
    if (m == info->killer[0]) return 2000;
    if (m == info->killer[1]) return 1999;
    int h = history->h[us][piece][m.tsq];
    // Unproven pieces stepping where a pawn can take them go last.
    if (h == 0 && piece != PAWN && (pawn_attacks & Bit[m.tsq])) h = -1;
    return h;
  };
  int top = INT_MIN;
  for (int i = 0; i < list->count; i++) {
    MoveSortItem *it = &list->items[i];
    const move m = it->m;
    int piece = b->piece_on[m.fsq];
    int victim = b->piece_on[m.tsq];
    if (m == info->tt_move) {
      it->score = 32767;
    } else if (victim == NO_PIECE && !m.ep && m.promotion == NO_PIECE) {
      it->score = quiet_score(m, piece);
    } else if (b->all_bb[us] & Bit[m.tsq]) {
      // A Chess960 castling lands on its own rook: the quiet king move it is.
      it->score = quiet_score(m, KING);
    } else {
      int mvv_lva = attacker_value[piece] + 8 * (victim_value[victim] + victim_value[m.promotion]);
      if (plain_tactics) {
        it->score = mvv_lva;
      } else {
        int s = see_move(b, m);
        it->see = s;
        it->score = s < 0 ? TacticalBase + s : TacticalBase + mvv_lva;
      }
    }
    top = std::max(top, it->score);
  }
  list->top = top;
}
