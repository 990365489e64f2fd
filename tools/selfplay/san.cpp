#include "san.h"

#include "rules.h"

namespace selfplay {

// O-O and O-O-O, the K of the king, the file, rank or both where another
// piece of the kind could also go there, "=" before a promotion, and "+" or
// "#" after. The engine's own short notation is a diagnostic form that PGN
// readers do not accept, so it is not used here.
std::string play_san(Board *b, move m, const std::vector<move> &legal) {
  static const char Letter[] = "PNBRQK";
  const int piece = b->piece_on[m.fsq];
  const bool capture = m.ep || b->piece_on[m.tsq] != NO_PIECE;
  const char file = char('a' + (m.fsq & 7)), rank = char('1' + (m.fsq >> 3));
  std::string s;
  // Castling: the king's two-file move, or in Chess960 the king onto its rook.
  if (piece == KING &&
      (m.tsq == m.fsq + 2 || m.tsq == m.fsq - 2 || (b->all_bb[b->turn] & Bit[m.tsq]))) {
    s = m.tsq > m.fsq ? "O-O" : "O-O-O";
  } else {
    if (piece == PAWN) {
      if (capture) s = {file, 'x'};
    } else {
      s = Letter[piece];
      bool rival = false, same_file = false, same_rank = false;
      for (move o : legal)
        if (o.tsq == m.tsq && o.fsq != m.fsq && b->piece_on[o.fsq] == piece) {
          rival = true;
          same_file |= (o.fsq & 7) == (m.fsq & 7);
          same_rank |= (o.fsq >> 3) == (m.fsq >> 3);
        }
      if (rival && !same_file) {
        s += file;
      } else if (rival && !same_rank) {
        s += rank;
      } else if (rival) {
        s += {file, rank};
      }
      if (capture) s += 'x';
    }
    s += {char('a' + (m.tsq & 7)), char('1' + (m.tsq >> 3))};
    if (m.promotion != NO_PIECE) s += {'=', Letter[m.promotion]};
  }
  keep_stack_room(b, 8);
  play(b, m);
  if (b->st->checkers) s += legal_moves(b).empty() ? '#' : '+';
  return s;
}

}  // namespace selfplay
