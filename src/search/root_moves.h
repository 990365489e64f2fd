// The root of one search as think prepares it, once, for every worker: the
// moves the search may take, and what the tablebases know of the root.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/request.h"

// The root's result as the tablebases' ranking counts it (with the
// fifty-move rule, cursed wins and blessed losses are draws), or None when
// they do not know the root.
enum class TbRootResult : uint8_t { None, Win, Draw, Loss };

// Layout: moves[0..count) are the allowed root moves; restricted tells that
// they are fewer than every legal move (searchmoves, or the tablebases kept
// only the moves that keep the best result).
struct SearchRoot {
  int count = 0;
  bool restricted = false;
  TbRootResult tb = TbRootResult::None;
  move moves[MAX_ROOT_MOVES];
};

// The root of b for the request: its searchmoves, or every legal move, and
// nothing known of the tablebases yet: tb_prepare_root (tb_search.h), which
// think applies next, adds what they know.
void prepare_root(Board *b, const SearchRequest &request, SearchRoot *root);
