#include "search/root_moves.h"

#include <algorithm>

#include "movegen/movegen.h"
#include "search/tb_search.h"

void prepare_root(Board *b, const SearchRequest &request, SearchRoot *root) {
  root->restricted = request.searchmoves_count > 0;
  if (root->restricted) {
    root->count = request.searchmoves_count;
    std::copy(request.searchmoves, request.searchmoves + root->count, root->moves);
  } else {
    root->count = int(gen_moves(b, root->moves) - root->moves);
  }
  root->tb = tb_root_moves(b, root->moves, &root->count);
  if (root->tb != TbRootResult::None) root->restricted = true;
}
