// The root moves that keep the tablebases' best result: ranked by distance to
// the next capture or pawn move (DTZ) counted against the game's fifty-move
// count (game_rule50: the FEN's clock and the plies since), or by result
// alone (WDL) where a DTZ tablebase is missing.
#pragma once

#include "board/board.h"

// What the ranking found: the root's result for the side to move as the
// ranking counts it (TB_WIN, TB_DRAW or TB_LOSS of probe.h; with the rule,
// cursed wins and blessed losses are draws).
struct TbRootRank {
  int result = 0;
};

// Moves moves[0..count) (legal root moves) that keep the best result to the
// front, in their order, and returns how many they are. With rule50 a win is
// one the fifty-move rule cannot spoil from the game's count; without,
// cursed wins are wins and blessed losses losses. Among wins under the rule,
// those whose next capture or pawn move comes by count 88 are kept when
// there are any, otherwise those that bring it nearest, so that the win is
// made with room to spare; once a position of the game has come back, or
// while the count holds plies not on the board (a FEN's clock), only those
// that bring it nearest; and a winning move after which a position of
// the game comes back goes when another does not. Returns -1, the moves as they
// were, when the tablebases cannot tell (see tb_probeable, a tablebase missing).
int tb_rank_root(Board *b, move *moves, int count, bool rule50, TbRootRank *rank);

// The signed distance in plies from the root b to the next capture or pawn
// move along the tablebases' play after m (a legal move of b), as the ranking
// counts it: 1..100 a win, over 100 a cursed win, 0 a draw, -1..-100 a loss,
// below -100 a blessed loss; a mate by m is a win at 1. The root's own
// fifty-move count is not counted. False when a tablebase it needs is missing.
bool tb_move_distance(Board *b, move m, int *dist);
