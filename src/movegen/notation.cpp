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

// What an algebraic move text says about its move.
struct SanPattern {
  int castle = 0;  // 1 king side, 2 queen side, 0 no castling
  int piece = PAWN;
  bool letter = false;  // the piece was named
  int from_file = -1, from_rank = -1;
  int to = -1;
  int promotion = NO_PIECE;
};

int piece_of_letter(char c) {
  for (int p = KNIGHT; p <= KING; p++)
    if (c == PieceLabel[WHITE][p]) return p;
  return NO_PIECE;
}

// Reads text into *p; false when it has no algebraic move's shape.
bool read_san(std::string_view t, SanPattern *p) {
  while (!t.empty() && std::string_view("+#!?").find(t.back()) != std::string_view::npos)
    t.remove_suffix(1);
  if (t == "O-O" || t == "0-0" || t == "OO") {
    p->castle = 1;
    return true;
  }
  if (t == "O-O-O" || t == "0-0-0" || t == "OOO") {
    p->castle = 2;
    return true;
  }
  if (!t.empty() && piece_of_letter(t[0]) != NO_PIECE) {
    p->piece = piece_of_letter(t[0]);
    p->letter = true;
    t.remove_prefix(1);
  }
  // The squares and what tells the mover apart, without capture marks or the
  // dash of the long form.
  char rest[8];
  size_t n = 0;
  for (char c : t) {
    if (c == 'x' || c == ':' || c == '-') continue;
    if (n == sizeof rest) return false;
    rest[n++] = c;
  }
  if (n > 0 && !p->letter && piece_of_letter(rest[n - 1]) != NO_PIECE && rest[n - 1] != 'K') {
    p->promotion = piece_of_letter(rest[n - 1]);
    n--;
    if (n > 0 && rest[n - 1] == '=') n--;
  }
  if (n < 2 || n > 4) return false;
  char target[3] = {rest[n - 2], rest[n - 1], '\0'};
  p->to = read_square(target);
  if (p->to < 0) return false;
  for (size_t i = 0; i + 2 < n; i++) {
    char c = rest[i];
    if (c >= 'a' && c <= 'h' && p->from_file < 0 && p->from_rank < 0)
      p->from_file = c - 'a';
    else if (c >= '1' && c <= '8' && p->from_rank < 0)
      p->from_rank = c - '1';
    else
      return false;
  }
  return true;
}

// Whether legal move m fits the pattern, read as a move of piece.
bool fits(const Board *b, move m, const SanPattern &p, int piece) {
  if (p.castle) return is_castling(b, m) && (p.castle == 1 ? m.tsq > m.fsq : m.tsq < m.fsq);
  if (is_castling(b, m) || b->piece_on[m.fsq] != piece || m.tsq != p.to) return false;
  if (m.promotion != p.promotion) return false;
  if (p.from_file >= 0 && (m.fsq & 7) != p.from_file) return false;
  if (p.from_rank >= 0 && (m.fsq >> 3) != p.from_rank) return false;
  // A pawn changes file only by capturing, which names the file it leaves.
  if (piece == PAWN && (m.fsq & 7) != (m.tsq & 7) && p.from_file < 0) return false;
  return true;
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

  // The queen side is the one towards the a-file.
  if (is_castling(b, m)) {
    *out++ = 'O';
    *out++ = 'O';
    if (tsq < fsq) *out++ = 'O';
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

namespace {

// The legal move of list..end that word names in coordinates, or NoMove: 4
// characters, or 5 with a promotion letter, and nothing after them.
move coordinate_move(const Board *b, std::string_view word, const move *list, const move *end) {
  const bool promotion = word.size() == 5 && std::string_view("nbrq").find(word[4]) != std::string_view::npos;
  if (word.size() != 4 && !promotion) return NoMove;
  char text[6] = {};
  word.copy(text, word.size());
  const move m = string_to_move(b, text);
  if (m == NoMove) return NoMove;
  for (const move *p = list; p < end; p++)
    if (*p == m) return m;
  return NoMove;
}

}  // namespace

int text_to_moves(const Board *b, std::string_view word, MoveNotation notation, move *out) {
  move list[MAX_MOVES];
  const move *end = gen_moves(b, list);
  const move m = coordinate_move(b, word, list, end);
  if (!(m == NoMove)) {
    out[0] = m;
    return 1;
  }
  SanPattern p;
  if (notation != CoordinatesOrAlgebraic || !read_san(word, &p)) return 0;
  int n = 0;
  for (const move *l = list; l < end; l++)
    if (fits(b, *l, p, p.piece)) out[n++] = *l;
  // The engine writes king moves without a letter.
  if (n == 0 && !p.letter && !p.castle && p.promotion == NO_PIECE) {
    for (const move *l = list; l < end; l++)
      if (fits(b, *l, p, KING)) out[n++] = *l;
  }
  return n;
}

move text_to_move(const Board *b, std::string_view word, MoveNotation notation) {
  move found[MAX_MOVES];
  return text_to_moves(b, word, notation, found) == 1 ? found[0] : NoMove;
}
