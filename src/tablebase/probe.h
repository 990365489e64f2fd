// Probing the open tablebases for a position: its result (WDL) and its distance
// to the next capture or pawn move (DTZ). The board is played forward and
// back through captures and is as it was on return; nothing else is
// changed, so the search threads probe at once, each on its own board.
#pragma once

#include "board/board.h"

// Results for the side to move: a loss, a loss the fifty-move rule turns
// into a draw ("blessed"), a draw, a win the rule spoils ("cursed"), a win.
enum TbResult { TB_LOSS = -2, TB_BLESSED_LOSS = -1, TB_DRAW = 0, TB_CURSED_WIN = 1, TB_WIN = 2 };

// The distance of a result reached by a move that zeroes the count itself:
// 1 a win, 101 a cursed win, 0 a draw, -101 a blessed loss, -1 a loss.
int tb_zeroing_distance(int wdl);
// Whether the side to move is checkmated.
bool tb_checkmated(const Board *b);

// Whether the position has no castling right: the tablebases hold none that
// has one.
inline bool tb_no_castling(const Board *b) { return b->st->crights == 0; }

// Whether the tablebases can be asked about the position at all: no castling
// right, at most as many pieces as the largest tablebase.
bool tb_probeable(const Board *b);

// The result of the position as if it had just been reached by a capture or
// pawn move (the fifty-move count at 0), en passant looked at. False when a
// tablebase it needs is missing or damaged, or when the board's stack has no
// room left for the captures it plays.
bool tb_probe_wdl(Board *b, int *wdl);

// The distance in plies to the next capture or pawn move along the tablebases'
// best play, signed by the result: 1..100 a win, over 100 a cursed win,
// 0 a draw, -1..-100 a loss, below -100 a blessed loss. It may be one ply
// more than the true distance (the tablebases round), never where the rounding
// changes the result. The fifty-move count is taken as 0. False when a tablebase
// it needs is missing or damaged, or the board's stack has no room left.
bool tb_probe_dtz(Board *b, int *dtz);
