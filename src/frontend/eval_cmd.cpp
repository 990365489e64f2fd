// "eval": the board of the command loop, its FEN and its evaluation report,
// and the network's score when the search uses it.
#include "eval/eval.h"
#include "eval/nnue.h"
#include "eval/nnue_net.h"
#include "eval/pawns.h"
#include "frontend/commands.h"
#include "core/io.h"
#include "frontend/uci.h"

void cmd_eval() {
  // After a refused FEN, B is not the interface's board: nothing to report.
  if (PositionRefused) {
    my_send("eval(): no position, the last \"position\" was refused\n");
    return;
  }
  print_board(&B);
  char fen[82];
  write_fen(&B, fen);
  my_send("fen: %s\n", fen);
  // A table of its own: the command may come while a search uses the others.
  static PawnTable pawns;
  print_eval(&B, &pawns);
  // Options that change the network wait for "bestmove": it stays put here.
  static NnueStack nnue;
  if (NnueInUse) my_send("=> nnue: %d\n", nnue_evaluate(&nnue, &B, *NnueInUse));
}
