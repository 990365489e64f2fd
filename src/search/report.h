// What the search tells the front end: one record per line it reports. The
// search fills it and hands it to Control.report; the front end's printer
// decides what of it to write, so the search itself prints nothing.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "search/tt.h"

enum class ReportKind : uint8_t {
  Score,     // a score line: score, depth, nodes, time and the line
  Depth,     // an iteration starts: depth only
  CurrMove,  // the root move the main worker starts searching
  Totals,    // the whole search's totals, right before "bestmove"
};

// Which side of the true score a root score lies on: Lower and Upper when
// the score left its aspiration window (fail high, fail low).
enum class ScoreBound : uint8_t { Exact, Lower, Upper };

// Layout: the kind says which fields are filled; the others stay zero.
// score is on the search's scale (mate scores as is_mate_score tells them);
// multipv is the line's number from 1, or 0 for the single unnumbered line
// of a one-line search; hashfull is permille, -1 when not measured; time is
// milliseconds since the search started; line holds length moves, the
// principal variation from the root.
struct SearchReport {
  ReportKind kind = ReportKind::Score;
  int depth = 0;
  int seldepth = 0;  // 0 when not known
  int multipv = 0;
  int score = 0;
  ScoreBound bound = ScoreBound::Exact;
  bool has_wdl = false;
  int wdl[3] = {0, 0, 0};  // win, draw, loss for the side to move, permille
  uint64_t nodes = 0;
  uint64_t nps = 0;
  uint64_t tbhits = 0;
  int hashfull = -1;
  int64_t time = 0;
  move currmove = NoMove;
  int currmovenumber = 0;
  int length = 0;
  move line[MAX_PLY + 1];
};

// The moves to mate of a mate score as the protocol gives them: positive
// when the side to move mates, negative when it is mated.
inline int mate_in_moves(int s) { return s > 0 ? (MATE - s + 1) / 2 : -((MATE + s) / 2); }
