// "eval": the board of the command loop, its FEN and its evaluation report.
#include "eval/eval.h"
#include "frontend/commands.h"
#include "core/io.h"
#include "frontend/uci.h"

void cmd_eval() {
  print_board(&B);
  char fen[82];
  write_fen(&B, fen);
  my_send("fen: %s\n", fen);
  print_eval(&B);
}
