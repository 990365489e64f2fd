// Setting a board up from FEN text, writing it back, and the board diagram.
//
// A FEN comes from outside the engine (a GUI, an EPD file), so load_fen
// parses into a scratch board and copies it over only when the position is
// safe to play on. It rejects (returns false, board untouched):
//  - a placement that is not eight ranks of exactly eight squares made of
//    the digits 1-8 and the letters PNBRQKpnbrqk, ranks separated by '/';
//  - anything but exactly one king per side; a pawn on rank 1 or 8;
//  - more than 16 pieces or 8 pawns of a side, or more promoted pieces than
//    the side's missing pawns explain (this keeps every move list short);
//  - the side not to move in check (kings side by side included);
//  - a missing side-to-move field.
// Merely unusual input is read leniently: a side letter other than 'w' gives
// Black; missing castling and en-passant fields read as "-"; castling
// letters may come in any order and a right whose king or rook is off its
// home square is dropped; an en-passant square is kept only where a double
// push could just have happened, anything else reads as "-"; whatever
// follows the fourth field is ignored, and so is a field "moves" and what
// comes after it.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "board/board.h"

void reset_board(Board *b) {
  std::memset(static_cast<void *>(b), 0, sizeof(Board));
  for (int &p : b->piece_on) p = NO_PIECE;
  b->st = b->game_stack;
  b->st->last_move = NoMove;
  b->st->epsq = NO_SQUARE;
}

void copy_board(Board *to, const Board *from) {
  const int ply = game_ply(from);
  std::memcpy(static_cast<void *>(to), from, offsetof(Board, game_stack));
  std::memcpy(to->game_stack, from->game_stack, size_t(ply + 1) * sizeof(GameInfo));
  to->st = to->game_stack + ply;
}

namespace {

Board Scratch;  // large; only the command loop's thread loads positions

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Next whitespace-separated field of *p: [*start, end). False at the end of
// the text or at a field "moves" (the move list of a position command).
bool next_field(const char **p, const char **start, int *len) {
  const char *s = *p;
  while (*s && is_blank(*s)) s++;
  const char *e = s;
  while (*e && !is_blank(*e)) e++;
  *p = e;
  *start = s;
  *len = int(e - s);
  return *len > 0 && !(*len == 5 && std::strncmp(s, "moves", 5) == 0);
}

// The kind whose letter of colour c is ch, or NO_PIECE. Compared letter by
// letter: a pointer found by searching the label must not be subtracted from
// the label itself, since a string literal seen from two files need not be
// one object.
int piece_kind(int c, char ch) {
  for (int p = PAWN; p <= KING; p++)
    if (PieceLabel[c][p] == ch) return p;
  return NO_PIECE;
}

bool read_placement(Board *b, const char *s, int len) {
  int rank = 7, file = 0;
  for (int i = 0; i < len; i++) {
    char ch = s[i];
    if (ch >= '1' && ch <= '8') {
      file += ch - '0';
      if (file > 8) return false;
    } else if (ch == '/') {
      if (file != 8 || rank == 0) return false;
      rank--;
      file = 0;
    } else {
      int c = WHITE, p = piece_kind(WHITE, ch);
      if (p == NO_PIECE) p = piece_kind(c = BLACK, ch);
      if (p == NO_PIECE || file >= 8) return false;
      int sq = rank * 8 + file;
      set_square(b, c, p, sq, true);
      if (p == KING) b->king_pos[c] = sq;
      file++;
    }
  }
  return rank == 0 && file == 8;
}

// Counts that a real game can reach: one king, at most eight pawns, and no
// more promoted pieces than missing pawns.
bool material_possible(const Board *b, int c) {
  const bitboard *p = b->piece_bb[c];
  if (count_bit(p[KING]) != 1) return false;
  int pawns = count_bit(p[PAWN]);
  if (pawns > 8 || count_bit(b->all_bb[c]) > 16) return false;
  auto extra = [](int n, int base) { return n > base ? n - base : 0; };
  int promoted = extra(count_bit(p[KNIGHT]), 2) + extra(count_bit(p[BISHOP]), 2) +
                 extra(count_bit(p[ROOK]), 2) + extra(count_bit(p[QUEEN]), 1);
  return promoted <= 8 - pawns;
}

int read_castling(const Board *b, const char *s, int len) {
  int rights = 0;
  for (int i = 0; i < len; i++) switch (s[i]) {
      case 'K': rights |= 1; break;
      case 'Q': rights |= 2; break;
      case 'k': rights |= 4; break;
      case 'q': rights |= 8; break;
      default: break;
    }
  // A right needs its king and rook on their home squares.
  static const int King[4] = {E1, E1, E8, E8}, Rook[4] = {H1, A1, H8, A8};
  for (int i = 0; i < 4; i++) {
    int c = i / 2;
    if (!(b->piece_bb[c][KING] & Bit[King[i]]) || !(b->piece_bb[c][ROOK] & Bit[Rook[i]]))
      rights &= ~(1 << i);
  }
  return rights;
}

int read_ep(const Board *b, const char *s, int len) {
  if (len != 2 || s[0] < 'a' || s[0] > 'h' || s[1] < '1' || s[1] > '8') return NO_SQUARE;
  int sq = (s[0] - 'a') + (s[1] - '1') * 8;
  int them = b->turn ^ 1;
  int needed_rank = b->turn == WHITE ? 5 : 2;
  if (sq / 8 != needed_rank) return NO_SQUARE;
  int ahead = them == WHITE ? sq + 8 : sq - 8;   // where the pushed pawn stands
  int behind = them == WHITE ? sq - 8 : sq + 8;  // where it came from
  bitboard occ = b->st->occ;
  if (!(b->piece_bb[them][PAWN] & Bit[ahead]) || (occ & (Bit[sq] | Bit[behind]))) return NO_SQUARE;
  return sq;
}

bool parse_fen(Board *b, const char *fen) {
  reset_board(b);
  const char *p = fen, *f;
  int len;
  if (!next_field(&p, &f, &len) || !read_placement(b, f, len)) return false;
  if (!material_possible(b, WHITE) || !material_possible(b, BLACK)) return false;
  if ((b->piece_bb[WHITE][PAWN] | b->piece_bb[BLACK][PAWN]) & (Rank[0] | Rank[7])) return false;

  if (!next_field(&p, &f, &len)) return false;
  b->turn = f[0] == 'w' ? WHITE : BLACK;
  if (b->turn == BLACK) b->st->key ^= zobrist_turn;

  bool more = next_field(&p, &f, &len);
  b->st->crights = more ? read_castling(b, f, len) : 0;
  more = more && next_field(&p, &f, &len);
  b->st->epsq = more ? read_ep(b, f, len) : NO_SQUARE;

  GameInfo *st = b->st;
  const int us = b->turn, them = us ^ 1;
  if (calc_checkers(b, them) || KingDistance[b->king_pos[WHITE]][b->king_pos[BLACK]] <= 1)
    return false;
  st->pinned = hidden_checkers(b, true, us);
  st->dcheckers = hidden_checkers(b, false, us);
  calc_attacks(b);
  st->attacked = st->attacks[them][NO_PIECE];
  st->checkers = (st->attacked & Bit[b->king_pos[us]]) ? calc_checkers(b, us) : 0;
  return true;
}

}  // namespace

bool load_fen(Board *b, const char *fen) {
  if (!fen || !parse_fen(&Scratch, fen)) return false;
  copy_board(b, &Scratch);
  return true;
}

void write_fen(const Board *b, char *out) {
  char *o = out;
  for (int r = 7; r >= 0; r--) {
    int empty = 0;
    for (int f = 0; f < 8; f++) {
      int s = r * 8 + f, p = b->piece_on[s];
      if (p == NO_PIECE) {
        empty++;
        continue;
      }
      if (empty) *o++ = char('0' + empty);
      empty = 0;
      *o++ = PieceLabel[(b->all_bb[WHITE] & Bit[s]) ? WHITE : BLACK][p];
    }
    if (empty) *o++ = char('0' + empty);
    *o++ = r ? '/' : ' ';
  }
  *o++ = b->turn == WHITE ? 'w' : 'b';
  *o++ = ' ';
  int cr = b->st->crights;
  if (!cr) *o++ = '-';
  for (int i = 0; i < 4; i++)
    if (cr & (1 << i)) *o++ = "KQkq"[i];
  *o++ = ' ';
  int ep = b->st->epsq;
  if (ep == NO_SQUARE) {
    *o++ = '-';
  } else {
    *o++ = char('a' + ep % 8);
    *o++ = char('1' + ep / 8);
  }
  *o = '\0';
}

void print_board(const Board *b) {
  for (int r = 7; r >= 0; r--) {
    for (int f = 0; f < 8; f++) {
      int s = r * 8 + f, p = b->piece_on[s];
      char ch = p != NO_PIECE ? PieceLabel[(b->all_bb[WHITE] & Bit[s]) ? WHITE : BLACK][p]
                : s == b->st->epsq ? '*'
                                   : '.';
      printf(" %c", ch);
    }
    printf("\n");
  }
  char fen[82];
  write_fen(b, fen);
  printf("fen: %s\n", fen);
}
