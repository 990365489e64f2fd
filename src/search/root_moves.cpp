/*
 * Fills the root record from the request's searchmoves or from move generation.
 */
#include "search/root_moves.h"

#include <algorithm>

#include "movegen/movegen.h"

void prepare_root(Board *b, const SearchRequest &request, SearchRoot *root) {
  root->restricted = request.searchmoves_count > 0;
  if (root->restricted) {
    root->count = request.searchmoves_count;
    std::copy(request.searchmoves, request.searchmoves + root->count, root->moves);
  } else {
    // gen_moves returns the end of what it wrote, hence the subtraction.
    root->count = int(gen_moves(b, root->moves) - root->moves);
  }
  root->tb = TbRootResult::None;
}
