// "position": sets up the command loop's board from a FEN or the initial
// position and plays the moves of the line, each checked against the legal
// moves first, so that no line can leave B corrupted.
#include <cstring>
#include <string>
#include <string_view>

#include "core/io.h"
#include "core/score.h"
#include "frontend/commands.h"
#include "frontend/options.h"
#include "frontend/uci.h"
#include "movegen/notation.h"

bool play_move_text(Board *b, const char *s) {
  const move m = text_to_move(b, std::string_view(s, std::strcspn(s, " ")), Coordinates);
  if (m == NoMove) return false;
  play(b, m);
  return true;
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
  B.fen_clock = fen_clock_of(fen.c_str());
  if (!moves_at) return;

  // Each ply of the line needs a record; the search needs MAX_PLY more.
  for (const char *s = moves_at + 6;;) {
    while (*s == ' ') s++;
    if (*s == '\0') break;
    keep_stack_room(&B, MAX_PLY + 1);
    const int len = int(std::strcspn(s, " "));
    if (!play_move_text(&B, s)) {
      my_send("position(): illegal move \"%.*s\"\n", len, s);
      return;
    }
    s += len;
  }
}
