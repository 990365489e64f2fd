// A FEN from the fuzzer, read as a standard and as a Chess960 position:
// refused without touching the board, or set up so
// that everything downstream works on it: its own FEN reads back to the same
// position, every move plays and unplays cleanly two plies deep, the
// hash-table move test agrees with the generator, and the evaluation, the
// exchange values and a tiny search run.
#include <cstring>
#include <string>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "board/see.h"
#include "fuzz_common.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "support/board_check.h"

namespace {

Board Work, Before, Copy;  // large: kept out of the stack

const char *Reference = "r3k2r/pppq1ppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R w KQkq d6";

// Every move plays and unplays cleanly, then the same one ply further down.
void walk(Board *b, int plies) {
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  for (move *m = list; m < end; m++) {
    BoardSnapshot s = take_snapshot(b);
    is_check(b, *m);
    if (plies == 2) {
      char san[8];
      move_to_san(b, *m, san);
      see_move(b, *m);
    }
    play(b, *m);
    if (plies == 2) {
      fuzz_require_consistent(b, "after play:");
      walk(b, 1);
    }
    undo(b);
    ::testing::AssertionResult r = board_restored(b, s);
    fuzz_require(bool(r), "undo:", r.message());
  }
}

// The checks below on a board set up from fen in one mode.
void check(const std::string &fen, bool chess960, const uint8_t *data, size_t size) {
  fuzz_require(load_fen(&Work, Reference, chess960), "reference FEN refused");
  std::memcpy(static_cast<void *>(&Before), &Work, sizeof(Board));

  if (!load_fen(&Work, fen.c_str(), chess960)) {
    fuzz_require(std::memcmp(&Work, &Before, sizeof(Board)) == 0, "refused FEN changed the board");
    return;
  }
  fuzz_require_consistent(&Work, "load_fen:");

  char text[82], again[82];
  write_fen(&Work, text);
  fuzz_require(load_fen(&Copy, text, chess960), "own FEN refused:", text);
  write_fen(&Copy, again);
  fuzz_require(std::strcmp(text, again) == 0 && get_key(&Copy) == get_key(&Work),
               "own FEN reads back differently:", text);

  static PawnTable pawns;
  calc_eval(&Work, &pawns);
  walk(&Work, 2);

  // Moves as the hash table can hand them over from another position that
  // shares a slot (any squares, a promotion kind or none, the en-passant bit
  // or not): the validity test must accept exactly the generated ones.
  for (size_t i = 0; i + 1 < size && i < 32; i += 2) {
    move m = code_move(uint16_t(data[i] | data[i + 1] << 8));
    if (m.promotion < KNIGHT || m.promotion > QUEEN) m.promotion = NO_PIECE;
    fuzz_require(move_ok(&Work, m) == fuzz_is_legal(&Work, m), "move_ok disagrees with gen_moves");
  }

  fuzz_tiny_search(&Work, 600);
}

}  // namespace

// Each text is tried as a standard and as a Chess960 position.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init_engine();
  std::string fen(reinterpret_cast<const char *>(data), size);  // a NUL ends the text
  for (bool chess960 : {false, true}) check(fen, chess960, data, size);
  return 0;
}
