// The position record, its per-ply stack, and the operations that change it.
#pragma once

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "core/types.h"
#include "core/psq.h"

constexpr int GAME_STACK = 1024;

// A piece on a square as a move's changes record it, 2 bytes: the square,
// then the piece as colour << 3 | kind.
struct PiecePlace {
  uint8_t square, piece;
};
inline constexpr PiecePlace piece_place(int colour, int kind, int sq) {
  return PiecePlace{uint8_t(sq), uint8_t(colour << 3 | kind)};
}
inline constexpr int place_square(PiecePlace p) { return p.square; }
inline constexpr int place_kind(PiecePlace p) { return p.piece & 7; }
inline constexpr int place_colour(PiecePlace p) { return p.piece >> 3; }

// The pieces a move took off the board and put on, 10 bytes, so that what
// follows the placement move by move (the learned evaluation's accumulators)
// need not work the move out again; each a piece_place:
//   off[0..off_count)  taken off: the mover from its square, then a captured
//                      piece (en passant: behind the to-square) or the
//                      castling rook from its square
//   on[0..on_count)    put on: the mover on the to-square (a promotion: the
//                      new kind), then the castling rook
// At most two of each. Castling on a Chess960 board is the king and the rook
// off and both on, whether or not their squares overlap. Nothing changes
// (both counts 0) in record 0 and after a null move.
struct PieceChanges {
  uint8_t off_count, on_count;
  PiecePlace off[2], on[2];
};
static_assert(sizeof(PieceChanges) == 10);

// One record per ply: the position reached by last_move. play() pushes a copy
// of the current record and applies differences; undo() just pops it.
struct GameInfo {
  int piece;           // kind that made last_move
  int capture;         // kind captured on tsq, NO_PIECE if none (also for en passant)
  int epsq;            // square skipped by a double push on last_move, else NO_SQUARE
  int crights;         // 1 white king side, 2 white queen side, 4 black king side, 8 black queen side
  int rule50;          // plies since the last capture or pawn move
  move last_move;      // NoMove in record 0 and after a null move
  PieceChanges changes;  // what last_move took off and put on (in what was padding: the record keeps its size)
  uint64_t key;        // zobrist key of placement and side to move
  uint64_t kpkey;      // zobrist key of pawns and kings only
  bitboard pinned;     // side-to-move pieces pinned to their own king
  bitboard dcheckers;  // side-to-move pieces whose departure can uncover a check
  bitboard attacked;   // squares attacked by the side not to move
  bitboard checkers;   // enemy pieces giving check; empty when not in check
  bitboard occ;        // all occupied squares
  int psq[2][2];       // per colour, [0] opening and [1] endgame PSQTable sums
  int piece_psq[2];    // per colour, opening PSQTable sum of knights to queens
  bitboard attacks[2][7];  // per colour and kind; [NO_PIECE] is the union
};

// Castling rights by index r: 0 white king side, 1 white queen side, 2 black
// king side, 3 black queen side (the bit 1 << r of GameInfo::crights).
constexpr int castle_right(int colour, bool queen_side) { return 2 * colour + queen_side; }

struct Board {
  bitboard piece_bb[2][6];
  bitboard all_bb[2];
  int turn;
  int piece_on[64];    // NO_PIECE when empty; the colour is found in all_bb
  int king_pos[2];

  // Castling geometry, by right, fixed by load_fen: a move only ever takes
  // rights away, and each right's king and rook stay on their squares while
  // it lasts. Zero (castle_rook NO_SQUARE) for a right the position lacks.
  bool chess960;                // castling is written as the king taking its own rook
  int castle_rook[4];           // the right's rook square
  bitboard castle_empty[4];     // must be empty: the king's and the rook's ways, both ends
                                // included, less the castling king and rook themselves
  bitboard castle_safe[4];      // must not be attacked: the king's start, way and destination
  move castle_move[4];          // the move that castles
  uint8_t rook_rights[64];      // the rights whose rook starts on a square
  uint64_t castle_key[16];      // zobrist key of a set of rights (see load_fen)

  // The halfmove clock of the FEN the position came from (its fifth field),
  // set by whoever loads a position to play from it (see fen_clock_of). The
  // search's own draw rule never reads it: its count starts at 0 in record 0.
  // Only the tablebases' ranking of the root moves counts from it (see
  // game_rule50).
  int fen_clock;

  GameInfo game_stack[GAME_STACK];
  GameInfo *st;        // current record, top of game_stack
};

// The king's destination of castling right r: the g- or the c-file of its rank.
inline int castle_king_to(int r) { return (r & 2 ? A8 : A1) + (r & 1 ? C1 : G1); }
// The rook's destination: the f- or the d-file.
inline int castle_rook_to(int r) { return (r & 2 ? A8 : A1) + (r & 1 ? D1 : F1); }

// For a legal move: the king's two-file move, or on a Chess960 board the
// king onto its own rook.
inline bool is_castling(const Board *b, move m) {
  return b->piece_on[m.fsq] == KING &&
         (m.tsq == m.fsq + 2 || m.tsq + 2 == m.fsq || (b->all_bb[b->turn] & Bit[m.tsq]));
}

// Puts a piece on an empty square; with calc, also keeps occ, keys and sums.
inline void set_square(Board *b, int c, int p, int s, bool calc) {
  b->piece_bb[c][p] |= Bit[s];
  b->all_bb[c] |= Bit[s];
  b->piece_on[s] = p;
  if (calc) {
    GameInfo *st = b->st;
    st->occ |= Bit[s];
    st->key ^= zobrist[c][p][s];
    if (p == PAWN || p == KING) st->kpkey ^= zobrist[c][p][s];
    int i = psq_index(c, s);
    st->psq[c][0] += PSQTable[0][p][i];
    st->psq[c][1] += PSQTable[1][p][i];
    if (p >= KNIGHT && p <= QUEEN) st->piece_psq[c] += PSQTable[0][p][i];
  }
}

// Exact reverse of set_square.
inline void clear_square(Board *b, int c, int p, int s, bool calc) {
  b->piece_bb[c][p] &= ~Bit[s];
  b->all_bb[c] &= ~Bit[s];
  b->piece_on[s] = NO_PIECE;
  if (calc) {
    GameInfo *st = b->st;
    st->occ &= ~Bit[s];
    st->key ^= zobrist[c][p][s];
    if (p == PAWN || p == KING) st->kpkey ^= zobrist[c][p][s];
    int i = psq_index(c, s);
    st->psq[c][0] -= PSQTable[0][p][i];
    st->psq[c][1] -= PSQTable[1][p][i];
    if (p >= KNIGHT && p <= QUEEN) st->piece_psq[c] -= PSQTable[0][p][i];
  }
}

// Full position key: placement and side, castling rights, en-passant square.
inline uint64_t get_key(const Board *b) {
  const GameInfo *st = b->st;
  uint64_t k = st->key ^ b->castle_key[st->crights];
  if (st->epsq != NO_SQUARE) k ^= zobrist_ep[st->epsq];
  return k;
}

// From-scratch keys, for consistency checks only.
uint64_t calc_key(const Board *b);
uint64_t calc_kpkey(const Board *b);
// Whether both colours' opening and endgame PSQTable sums of the current
// record equal the sums recomputed from the placement.
bool psq_ok(const Board *b);

// Attack bookkeeping (attacks.cpp).
void calc_attacks(Board *b);
// The same sets for a record pushed by a move, from the record below: the
// move changed the occupancy of the squares in changed and the piece sets of
// the kinds in touched[colour] (bit 1 << kind).
void update_attacks(Board *b, bitboard changed, const unsigned touched[2]);
bitboard calc_checkers(const Board *b, int colour);
bitboard hidden_checkers(const Board *b, bool find_pins, int colour);

// Placement and FEN (fen.cpp).
void reset_board(Board *b);
// Makes *to a copy of *from that plays on its own stack: the placement and
// the records up to the current one, with st pointing into to->game_stack.
void copy_board(Board *to, const Board *from);
// Returns false, leaving the board exactly as it was, for a FEN it cannot
// set up safely (see fen.cpp for the rules).
bool load_fen(Board *b, const char *fen, bool chess960 = false);
void write_fen(const Board *b, char *out);  // out needs 82 bytes
// Whether every castling right of the board is one of standard chess: the
// king on the e-file and the rook in the corner.
bool castling_is_standard(const Board *b);
void print_board(const Board *b);

// Plies played since the position was loaded: the current record's index.
// play() needs a free record above it, so callers stop at GAME_STACK - 1.
inline int game_ply(const Board *b) { return int(b->st - b->game_stack); }

// The game's fifty-move count: the FEN's clock and the plies played since,
// until one of them zeroes it. Where no record below has been dropped,
// rule50 equals game_ply exactly when none did; after the stack has been cut
// (keep_stack_room) the count is far past 100 either way, or rule50 is
// below game_ply and right by itself.
inline int game_rule50(const Board *b) {
  return b->st->rule50 + (b->st->rule50 >= game_ply(b) ? b->fen_clock : 0);
}
// The halfmove clock of a FEN (or of an EPD line): its fifth field when that
// is decimal digits (at most 1000 counts: the rule is long over), otherwise 0.
int fen_clock_of(const char *fen);

// Make and unmake (play.cpp). play(b, NoMove) is the null move.
void play(Board *b, move m);
void undo(Board *b);
bool board_is_draw(const Board *b);
// Whether the position stood on the board before, since the last capture or
// pawn move, among the records the board holds (the game's moves and the
// search's): the repetition part of board_is_draw.
bool repeats_earlier(const Board *b);
// Keeps room for a search above the game: when fewer than `room` records
// would be left free above the current one, slides the most recent records
// (at least the last 100 plies, all a draw rule can look at) to the bottom of
// the stack. Returns whether it slid.
bool keep_stack_room(Board *b, int room);
