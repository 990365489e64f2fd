// Late-move reductions of the selective search: how many plies a move
// searched late in its node gives up, from a table of log(depth) x
// log(move number), adjusted by what is known of the move.
#pragma once

// What the reduction of one move reads.
struct LateMove {
  int depth;       // the node's remaining depth
  int number;      // the move's place in the node's order, from 1
  bool quiet;      // a quiet move (else a capture or promotion)
  bool losing;     // a capture that loses by the exchange
  bool is_pv;      // the node is on the principal variation
  bool checks;     // the move gives check
  bool in_check;   // the node is in check
  bool improving;  // the static evaluation is above the one of two plies before
  bool refutes;    // a killer or the counter move
  int history;     // the quiet move's history score (quiet_history)
};

// The plies the move gives up, never so many that less than one ply of
// remaining depth is left (new_depth is the depth it would get unreduced).
int late_reduction(const LateMove &m, int new_depth);

#ifdef QF_TUNE
// The tuning build: builds the table again from the tunables' values, after
// "setoption" changed one (never during a search).
void rebuild_reduction_table();
#endif
