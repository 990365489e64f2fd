// The "position" command with what follows it on the line coming from the
// fuzzer: whatever it accepts or refuses, the board stays sound, keeps room
// for a search above the game, searches, and unwinds move by move to its
// first record.
#include <string>

#include "core/score.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init_engine();
  std::string args(reinterpret_cast<const char *>(data), size);  // a NUL ends the text
  fuzz_require(load_fen(&B, StartFen), "initial position refused");

  cmd_position(args.c_str());
  fuzz_require_consistent(&B, "position:");
  fuzz_require(game_ply(&B) <= GAME_STACK - 1 - MAX_PLY, "position: no room left for a search");
  board_is_draw(&B);
  fuzz_tiny_search(&B, 600);

  while (game_ply(&B) > 0) undo(&B);
  fuzz_require_consistent(&B, "undone to the first record:");
  return 0;
}
