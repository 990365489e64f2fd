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

// The model's six numbers, as tools/wdl_fit.py prints them: with t the
// material left as a fraction of the initial 78,
//   a(t) = a[0] + a[1] t + a[2] t^2  the score at which a win is as likely as not
//   b(t) = b[0] + b[1] t + b[2] t^2  the spread of that likelihood
//   win = 1 / (1 + exp((a - s) / b)),  loss = 1 / (1 + exp((a + s) / b))
struct WdlModel {
  double a[3];
  double b[3];
};

// Fitted to the games of the hand-written evaluation and to those of the
// built-in network: the two score on scales of their own.
extern const WdlModel WdlHandEval, WdlNetwork;

// Win, draw and loss in permille for the side to move, adding up to 1000,
// for score (the search's scale) with material left, by model. A mate score
// is certain: 1000 0 0 when the side to move mates, 0 0 1000 when it is mated.
void wdl_of(const WdlModel &model, int score, int material, int out[3]);
