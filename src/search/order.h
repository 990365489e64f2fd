// Move ordering: the history table of quiet moves and the scored move list
// that both searches take their moves from, best first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "board/see.h"

struct SearchInfo;

// [colour that moved][kind of the moving piece][to-square]; one per worker,
// zeroed per search.
struct HistoryTable {
  int h[2][6][64];
};

inline void clear_history(HistoryTable *t) { std::memset(t, 0, sizeof *t); }

// The history entry of a move of the side to move.
inline int get_history(const HistoryTable *t, const Board *b, move m) {
  return t->h[b->turn][b->piece_on[m.fsq]][m.tsq];
}

// Adds bonus to the move's entry; when it leaves -1999..1999 the whole table
// is halved, which is the table's only ageing.
void history_update(HistoryTable *t, const Board *b, move m, int bonus);

constexpr int SEE_UNKNOWN = -32767;  // MoveSortItem::see not yet computed

// Layout: the move and its exchange estimate in the first eight bytes, which
// next_move carries as one word, then the score.
struct MoveSortItem {
  move m;
  int see;    // see_move() of m, or SEE_UNKNOWN
  int score;  // ordering key, larger first
};
static_assert(sizeof(MoveSortItem) == 12 && offsetof(MoveSortItem, score) == 8);

// Layout: the moves, those handed out first (in order), then the rest;
// top bounds the scores of the rest from above (a scoring pass sets it to
// their largest, each pick to the score it handed out), so that a pick that
// finds an item scoring top knows no later one can displace it.
struct MoveSortList {
  MoveSortItem items[256];
  int idx;    // moves already handed out
  int count;  // moves generated
  int top;    // no item from idx on scores more
};

// The item's exchange estimate, worked out on first use.
inline int item_see(const Board *b, MoveSortItem *it) {
  if (it->see == SEE_UNKNOWN) it->see = see_move(b, it->m);
  return it->see;
}

// A move is quiet when it captures nothing (en passant included) and does
// not promote. A Chess960 board's castling lands on its own rook: quiet too.
inline bool is_quiet(const Board *b, move m) {
  return (b->piece_on[m.tsq] == NO_PIECE || (b->all_bb[b->turn] & Bit[m.tsq])) && !m.ep &&
         m.promotion == NO_PIECE;
}

// Fills the list with the moves of the mode, unscored and with their
// exchange estimates unknown; idx = 0. Mode 0: all legal moves; 1: captures,
// queen promotions, castling and quiet checks; 2: captures and queen
// promotions. In check every mode gives the evasions.
void gen_moves(const Board *b, MoveSortList *list, int mode);

// The moves of gen_moves, scored for the specified search's order (the
// table move first, then by exchange, killers and history).
void gen_msl(const Board *b, const HistoryTable *history, MoveSortList *list, int mode,
             const SearchInfo *info);

// The next move by score, or null when all have been handed out. Each pick
// sweeps the rest of the list once, swapping any strictly better item to the
// front, and stops early at an item scoring top, which nothing after it can
// beat; the items before idx are the moves handed out, in order.
inline MoveSortItem *next_move(MoveSortList *list) {
  int i = list->idx;
  if (i >= list->count) return nullptr;
  MoveSortItem *items = list->items;
  const int top = list->top;
  // Branch-free: which items displace the front follows no pattern a
  // branch predictor could learn. The move and its estimate travel as one
  // word, the score beside it.
  uint64_t cur_word;
  std::memcpy(&cur_word, &items[i], 8);
  int cur_score = items[i].score;
  for (int j = i + 1; j < list->count && cur_score != top; j++) {
    uint64_t word;
    std::memcpy(&word, &items[j], 8);
    const int score = items[j].score;
    const uint64_t take = -uint64_t(score > cur_score);
    const uint64_t keep_word = (cur_word & take) | (word & ~take);
    const int keep_score = (cur_score & int(take)) | (score & ~int(take));
    cur_word = (word & take) | (cur_word & ~take);
    cur_score = (score & int(take)) | (cur_score & ~int(take));
    std::memcpy(&items[j], &keep_word, 8);
    items[j].score = keep_score;
  }
  std::memcpy(&items[i], &cur_word, 8);
  items[i].score = cur_score;
  list->top = cur_score;
  list->idx = i + 1;
  return &items[i];
}
