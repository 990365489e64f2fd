// "perft": counts the move paths of a given depth from B and reports the
// count and the processor time it took.
#include <cstring>
#include <ctime>
#include <string>

#include "frontend/numbers.h"
#include "frontend/commands.h"
#include "core/io.h"
#include "core/work.h"
#include "frontend/uci.h"
#include "movegen/perft.h"

void cmd_perft(const char *args) {
  while (*args == ' ') args++;
  std::string token(args, std::strcspn(args, " "));
  if (token.empty()) {
    my_send("perft(): missing depth\n");
    return;
  }
  const Number n = read_number(token.c_str(), SignedPrefix);
  if (n.fault != NoFault) {
    my_send("perft(): bad depth \"%s\"\n", token.c_str());
    return;
  }
  const int depth = n.as_int();
  if (depth < 0) {
    my_send("perft(): negative depth \"%s\"\n", token.c_str());
    return;
  }
  // The last level is counted without being played, so depth - 1 records
  // are pushed above the current one.
  int free_records = GAME_STACK - 1 - game_ply(&B);
  if (depth - 1 > free_records) {
    my_send("perft(): depth too large for the game stack \"%s\"\n", token.c_str());
    return;
  }
  // After a refused FEN, B is not the interface's board: nothing to count.
  if (PositionRefused) {
    my_send("perft(): no position, the last \"position\" was refused\n");
    return;
  }
  std::clock_t start = std::clock();
  uint64_t total = perft(&B, depth, 0);
  std::clock_t stop = std::clock();
  if (work_stopped()) {
    my_send("perft(): stopped, no total for depth %d\n", depth);
    return;
  }
  long ms = long((stop - start) * 1000.0 / CLOCKS_PER_SEC);
  my_send("time(ms) = %ld\n", ms);
  my_send("perft(%d) = %llu\n", depth, (unsigned long long)total);
}
