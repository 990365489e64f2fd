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
// letters may come in any order, a letter that names no rook of its colour
// on the back rank beside its king, or a side already given, is dropped, and
// so (on a standard board) is a right whose king is off the e-file or whose
// rook is off the corner; an en-passant square is kept only where a double
// push could just have happened, anything else reads as "-"; whatever
// follows the fourth field is ignored (the halfmove clock is read apart, by
// fen_clock_of, for the tablebases only), and so is a field "moves" and
// what comes after it.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "board/board.h"
#include "core/io.h"

void reset_board(Board *b) {
  std::memset(static_cast<void *>(b), 0, sizeof(Board));
  for (int &p : b->piece_on) p = NO_PIECE;
  b->st = b->game_stack;
  b->st->last_move = NoMove;
  b->st->epsq = NO_SQUARE;
  for (int &r : b->castle_rook) r = NO_SQUARE;
  for (int i = 0; i < 16; i++) b->castle_key[i] = zobrist_castle[i];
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

// The rook of colour c that castling side queen_side would use, from the
// letter: the outermost one on that side of the king for K/Q/k/q, the one on
// the named file for a file letter. NO_SQUARE when there is none.
int castling_rook(const Board *b, int c, char ch, bool *queen_side) {
  const int rank = c == WHITE ? 0 : 56, kf = b->king_pos[c] - rank;
  const bitboard rooks = b->piece_bb[c][ROOK];
  const char k = c == WHITE ? 'K' : 'k', q = c == WHITE ? 'Q' : 'q', a = c == WHITE ? 'A' : 'a';
  if (ch == k || ch == q) {
    *queen_side = ch == q;
    const int step = *queen_side ? 1 : -1;
    for (int f = *queen_side ? 0 : 7; f != kf; f += step)
      if (rooks & Bit[rank + f]) return rank + f;
    return NO_SQUARE;
  }
  const int f = ch - a;
  if (f < 0 || f > 7 || f == kf || !(rooks & Bit[rank + f])) return NO_SQUARE;
  *queen_side = f < kf;
  return rank + f;
}

// The castling field in any of its three forms: KQkq, the file letters of
// the rooks (HAha), or a mix (a file letter where K or Q would name another
// rook). Each right found gets its rook in b->castle_rook.
int read_castling(Board *b, const char *s, int len, bool chess960) {
  int rights = 0;
  for (int i = 0; i < len; i++) {
    const char ch = s[i];
    const int c = ch >= 'a' && ch <= 'z' ? BLACK : WHITE;
    const int rank = c == WHITE ? 0 : 56;
    if (b->king_pos[c] < rank || b->king_pos[c] > rank + 7) continue;  // king off its back rank
    bool queen_side = false;
    const int rsq = castling_rook(b, c, ch, &queen_side);
    const int r = castle_right(c, queen_side);
    if (rsq == NO_SQUARE || (rights & (1 << r))) continue;
    // Standard chess castles only the e-file king with the corner rook.
    if (!chess960 && (b->king_pos[c] != rank + 4 || rsq != rank + (queen_side ? 0 : 7))) continue;
    rights |= 1 << r;
    b->castle_rook[r] = rsq;
  }
  return rights;
}

// The tables of Board for the rights in rights, whose rooks are set.
void set_castling(Board *b, int rights) {
  for (int r = 0; r < 4; r++) {
    if (!(rights & (1 << r))) continue;
    const int c = r / 2, ksq = b->king_pos[c], rsq = b->castle_rook[r];
    const int kto = castle_king_to(r), rto = castle_rook_to(r);
    const bitboard ends = Bit[ksq] | Bit[rsq];
    b->castle_empty[r] = (Between[ksq][kto] | Bit[kto] | Between[rsq][rto] | Bit[rto]) & ~ends;
    b->castle_safe[r] = Between[ksq][kto] | Bit[kto] | Bit[ksq];
    b->castle_move[r] = b->chess960 ? make_move(ksq, rsq) : make_move(ksq, kto);
    b->rook_rights[rsq] |= uint8_t(1 << r);
  }
  // A rook off the corner changes the key, so that two positions whose
  // rights differ only in which rook may castle get different keys; on a
  // standard board every key is the plain one.
  for (int set = 0; set < 16; set++) {
    uint64_t k = zobrist_castle[set];
    for (int r = 0; r < 4; r++) {
      const int rsq = b->castle_rook[r], corner = (r & 2 ? A8 : A1) + (r & 1 ? 0 : 7);
      if ((set & (1 << r)) && rsq != NO_SQUARE && rsq != corner) k ^= zobrist_castle_file[r][rsq & 7];
    }
    b->castle_key[set] = k;
  }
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

bool parse_fen(Board *b, const char *fen, bool chess960) {
  reset_board(b);
  const char *p = fen, *f;
  int len;
  if (!next_field(&p, &f, &len) || !read_placement(b, f, len)) return false;
  if (!material_possible(b, WHITE) || !material_possible(b, BLACK)) return false;
  if ((b->piece_bb[WHITE][PAWN] | b->piece_bb[BLACK][PAWN]) & (Rank[0] | Rank[7])) return false;

  if (!next_field(&p, &f, &len)) return false;
  b->turn = f[0] == 'w' ? WHITE : BLACK;
  if (b->turn == BLACK) b->st->key ^= zobrist_turn;

  b->chess960 = chess960;
  bool more = next_field(&p, &f, &len);
  b->st->crights = more ? read_castling(b, f, len, chess960) : 0;
  set_castling(b, b->st->crights);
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

bool load_fen(Board *b, const char *fen, bool chess960) {
  if (!fen || !parse_fen(&Scratch, fen, chess960)) return false;
  copy_board(b, &Scratch);
  return true;
}

int fen_clock_of(const char *fen) {
  const char *p = fen, *f = nullptr;
  int len = 0;
  for (int field = 0; field < 5; field++)
    if (!next_field(&p, &f, &len)) return 0;
  int clock = 0;
  for (int i = 0; i < len; i++) {
    if (f[i] < '0' || f[i] > '9') return 0;
    clock = std::min(clock * 10 + (f[i] - '0'), 1000);
  }
  return clock;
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
  for (int r = 0; r < 4; r++) {
    if (!(cr & (1 << r))) continue;
    // K or Q names the outermost rook on its side; any other gets its file.
    const int c = r / 2, rsq = b->castle_rook[r];
    const int edge = (rsq & 56) + (r & 1 ? 0 : 7);
    const bool outermost = !(Between[rsq][edge] & b->piece_bb[c][ROOK]);
    *o++ = outermost ? "KQkq"[r] : char((c == WHITE ? 'A' : 'a') + (rsq & 7));
  }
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

bool castling_is_standard(const Board *b) {
  for (int r = 0; r < 4; r++) {
    if (!(b->st->crights & (1 << r))) continue;
    const int rank = r & 2 ? 56 : 0;
    if (b->king_pos[r / 2] != rank + 4 || b->castle_rook[r] != rank + (r & 1 ? 0 : 7)) return false;
  }
  return true;
}

// Each rank is written as one line, so no other thread's line lands inside it.
void print_board(const Board *b) {
  for (int r = 7; r >= 0; r--) {
    char row[17];
    for (int f = 0; f < 8; f++) {
      int s = r * 8 + f, p = b->piece_on[s];
      row[2 * f] = ' ';
      row[2 * f + 1] = p != NO_PIECE ? PieceLabel[(b->all_bb[WHITE] & Bit[s]) ? WHITE : BLACK][p]
                       : s == b->st->epsq ? '*'
                                          : '.';
    }
    row[16] = '\0';
    my_send("%s\n", row);
  }
  char fen[82];
  write_fen(b, fen);
  my_send("fen: %s\n", fen);
}
