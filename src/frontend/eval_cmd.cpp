// "eval": the board of the command loop, its FEN and its evaluation report.
#include "eval/eval.h"
#include "eval/pawns.h"
#include "frontend/commands.h"
#include "core/io.h"
#include "frontend/uci.h"

void cmd_eval() {
  print_board(&B);
  char fen[82];
  write_fen(&B, fen);
  my_send("fen: %s\n", fen);
  // A table of its own: the command may come while a search uses the others.
  static PawnTable pawns;
  print_eval(&B, &pawns);
}
