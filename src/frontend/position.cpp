// "position": sets up the command loop's board from a FEN or the initial
// position and plays the moves of the line, each checked against the legal
// moves first, so that no line can leave B corrupted.
#include <cstring>
#include <string>

#include "frontend/commands.h"
#include "frontend/options.h"
#include "core/io.h"
#include "frontend/uci.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "search/tt.h"

namespace {

// Length of the coordinate move at s (4, or 5 with a promotion letter), or 0
// when s does not start with one ended by a space or the end of the text.
int move_text_length(const char *s) {
  for (int i = 0; i < 4; i++) {
    char lo = i % 2 == 0 ? 'a' : '1', hi = i % 2 == 0 ? 'h' : '8';
    if (s[i] < lo || s[i] > hi) return 0;
  }
  if (s[4] == '\0' || s[4] == ' ') return 4;
  if (std::strchr("nbrq", s[4]) && (s[5] == '\0' || s[5] == ' ')) return 5;
  return 0;
}

}  // namespace

bool play_move_text(Board *b, const char *s) {
  if (move_text_length(s) == 0) return false;
  move m = string_to_move(b, s);
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  for (move *p = list; p < end; p++) {
    if (*p == m) {
      play(b, m);
      return true;
    }
  }
  return false;
}

void cmd_position(const char *args) {
  const char *fen_at = std::strstr(args, "fen ");
  const char *moves_at = std::strstr(args, "moves ");

  std::string fen = StartFen;
  if (fen_at) {
    const char *start = fen_at + 4;
    const char *stop = moves_at && moves_at >= start ? moves_at : start + std::strlen(start);
    while (stop > start && stop[-1] == ' ') stop--;
    fen.assign(start, stop);
  }
  PositionRefused = !load_fen(&B, fen.c_str(), Chess960);
  if (PositionRefused) {
    my_send("position(): illegal FEN \"%s\"\n", fen.c_str());
    return;
  }
  if (!moves_at) return;

  // Each ply of the line needs a record; the search needs MAX_PLY more.
  for (const char *s = moves_at + 6;;) {
    while (*s == ' ') s++;
    if (*s == '\0') break;
    keep_stack_room(&B, MAX_PLY + 1);
    if (!play_move_text(&B, s)) {
      int len = int(std::strcspn(s, " "));
      my_send("position(): illegal move \"%.*s\"\n", len, s);
      return;
    }
    s += move_text_length(s);
  }
}
