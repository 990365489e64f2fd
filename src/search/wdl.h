// The win/draw/loss estimate of a score line (UCI_ShowWDL): how a score of
// the search turns into the chances of the side to move, as measured on the
// engine's own self-play games (tools/wdl_fit.py; the calibration table is in
// docs/analysis.md). The chances depend on the score and on the material left: the
// same advantage wins more surely with fewer pieces on the board.
#pragma once

#include "board/board.h"

// Material for the model: pawns 1, knights and bishops 3, rooks 5, queens 9,
// both sides together (78 in the initial position).
int wdl_material(const Board *b);

// Win, draw and loss in permille for the side to move, adding up to 1000,
// for score (the search's scale) with material left. A mate score is
// certain: 1000 0 0 when the side to move mates, 0 0 1000 when it is mated.
void wdl_of(int score, int material, int out[3]);
