// Coordinate text in and out, and the engine's short algebraic notation.
#include "movegen/notation.h"

#include "movegen/movegen.h"

namespace {

inline char file_char(int sq) { return char('a' + (sq & 7)); }
inline char rank_char(int sq) { return char('1' + (sq >> 3)); }

// Square named by s[0] s[1], or -1 when they are no file letter and rank digit.
// Stops at the end of the text, so it never reads past it.
int read_square(const char *s) {
  if (s[0] < 'a' || s[0] > 'h') return -1;
  if (s[1] < '1' || s[1] > '8') return -1;
  return (s[0] - 'a') + (s[1] - '1') * 8;
}

}  // namespace

void move_to_string(move m, char *out) {
  *out++ = file_char(m.fsq);
  *out++ = rank_char(m.fsq);
  *out++ = file_char(m.tsq);
  *out++ = rank_char(m.tsq);
  if (m.promotion <= KING) *out++ = PieceLabel[BLACK][m.promotion];
  *out = '\0';
}

move string_to_move(const Board *b, const char *s) {
  const int fsq = read_square(s);
  if (fsq < 0) return NoMove;
  const int tsq = read_square(s + 2);
  if (tsq < 0) return NoMove;
  int promotion;
  switch (s[4]) {
    case '\0':
    case ' ': promotion = NO_PIECE; break;
    case 'n': promotion = KNIGHT; break;
    case 'b': promotion = BISHOP; break;
    case 'r': promotion = ROOK; break;
    case 'q': promotion = QUEEN; break;
    default: return NoMove;  // names no move the engine could play
  }
  const bool ep = b->piece_on[fsq] == PAWN && tsq == b->st->epsq;
  return make_move(fsq, tsq, promotion, ep);
}

void move_to_san(const Board *b, move m, char *out) {
  const int fsq = m.fsq, tsq = m.tsq;
  const int piece = b->piece_on[fsq];
  const bool capture = m.ep || b->piece_on[tsq] != NO_PIECE;

  if (piece == KING && (tsq == fsq + 2 || tsq == fsq - 2)) {
    *out++ = 'O';
    *out++ = 'O';
    if ((tsq & 7) == 2) *out++ = 'O';
  } else {
    if (piece == KING) {
      if (capture) *out++ = 'x';
    } else if (piece == PAWN) {
      if (capture) {
        *out++ = file_char(fsq);
        *out++ = 'x';
      }
    } else {
      *out++ = PieceLabel[WHITE][piece];
      // Rivals are the other pieces of this kind with a legal move to tsq: a
      // pinned piece counts when its pin line leads there, so the generator
      // decides. The lowest rival says whether the file or the rank tells
      // them apart.
      move list[MAX_MOVES];
      const move *end = gen_moves(b, list);
      bitboard rivals = 0;
      for (const move *r = list; r < end; r++) {
        if (r->tsq == tsq && r->fsq != fsq && b->piece_on[r->fsq] == piece) rivals |= Bit[r->fsq];
      }
      if (rivals) {
        const int other = first_bit(rivals);
        *out++ = (other & 7) == (fsq & 7) ? rank_char(fsq) : file_char(fsq);
      }
      if (capture) *out++ = 'x';
    }
    *out++ = file_char(tsq);
    *out++ = rank_char(tsq);
    if (m.promotion <= KING) *out++ = PieceLabel[WHITE][m.promotion];
  }
  if (is_check(b, m)) *out++ = '+';
  *out = '\0';
}
