// Making and unmaking moves on the per-ply record stack, and draws by rule.
#include <cstring>

#include "board/board.h"
#include "core/io.h"

namespace {

// The rook's squares for a standard board's castling king move to tsq.
inline void castle_rook(int tsq, int *from, int *to) {
  switch (tsq) {
    case G1: *from = H1, *to = F1; break;
    case C1: *from = A1, *to = D1; break;
    case G8: *from = H8, *to = F8; break;
    default: *from = A8, *to = D8; break;
  }
}

// Castling on a Chess960 board, written as the king taking its own rook on
// rsq. Both leave their squares before either lands: each may land on the
// square the other left, or stay where it is.
inline void castle_any(Board *b, int c, int ksq, int rsq, bool calc) {
  const int r = castle_right(c, rsq < ksq);
  const int kto = castle_king_to(r), rto = castle_rook_to(r);
  if (calc) {
    clear_square(b, c, KING, ksq, true);
    clear_square(b, c, ROOK, rsq, true);
    set_square(b, c, KING, kto, true);
    set_square(b, c, ROOK, rto, true);
    b->king_pos[c] = kto;
    PieceChanges &ch = b->st->changes;
    ch.off_count = ch.on_count = 2;
    ch.off[0] = piece_place(c, KING, ksq), ch.off[1] = piece_place(c, ROOK, rsq);
    ch.on[0] = piece_place(c, KING, kto), ch.on[1] = piece_place(c, ROOK, rto);
  } else {  // undo: the same move backwards
    clear_square(b, c, KING, kto, false);
    clear_square(b, c, ROOK, rto, false);
    set_square(b, c, KING, ksq, false);
    set_square(b, c, ROOK, rsq, false);
    b->king_pos[c] = ksq;
  }
}

// Out of line: the common path of undo() keeps its registers.
[[gnu::noinline]] void uncastle_any(Board *b, int c, int ksq, int rsq) {
  castle_any(b, c, ksq, rsq, false);
}

}  // namespace

void play(Board *b, move m) {
  // A full stack would be written past its end; no legal caller gets here.
  if (b->st == b->game_stack + GAME_STACK - 1) my_fatal("play(): game stack full\n");
  const int us = b->turn, them = us ^ 1;
  GameInfo *st = b->st + 1;
  *st = *b->st;
  b->st = st;
  st->rule50++;
  st->last_move = m;
  const int fsq = m.fsq, tsq = m.tsq;
  const int piece = b->piece_on[fsq];
  int capture = b->piece_on[tsq];
  unsigned touched[2] = {0, 0};  // kinds whose piece sets the move changes, by colour
  PieceChanges &ch = st->changes;

  if (m == NoMove) {
    st->epsq = NO_SQUARE;
    ch.off_count = ch.on_count = 0;
  } else if (capture != NO_PIECE && (b->all_bb[us] & Bit[tsq])) {
    // Only a castling lands on a piece of its own side.
    capture = NO_PIECE;
    st->epsq = NO_SQUARE;
    st->crights &= ~(3 << (2 * us));
    castle_any(b, us, fsq, tsq, true);
    touched[us] = 1u << KING | 1u << ROOK;
  } else {
    const int lands = m.promotion != NO_PIECE ? int(m.promotion) : piece;
    ch.off_count = ch.on_count = 1;
    ch.off[0] = piece_place(us, piece, fsq), ch.on[0] = piece_place(us, lands, tsq);
    if (capture != NO_PIECE) {
      st->rule50 = 0;
      clear_square(b, them, capture, tsq, true);
      touched[them] = 1u << capture;
      ch.off_count = 2, ch.off[1] = piece_place(them, capture, tsq);
    }
    touched[us] = 1u << piece | 1u << m.promotion;  // NO_PIECE's bit is never read
    clear_square(b, us, piece, fsq, true);
    set_square(b, us, lands, tsq, true);
    if (piece != PAWN) {
      st->epsq = NO_SQUARE;
      if (piece == ROOK) {
        st->crights &= ~b->rook_rights[fsq];
      } else if (piece == KING) {
        b->king_pos[us] = tsq;
        st->crights &= ~(3 << (2 * us));
        if (tsq == fsq + 2 || tsq == fsq - 2) {
          int rf, rt;
          castle_rook(tsq, &rf, &rt);
          clear_square(b, us, ROOK, rf, true);
          set_square(b, us, ROOK, rt, true);
          touched[us] |= 1u << ROOK;
          ch.off_count = ch.on_count = 2;
          ch.off[1] = piece_place(us, ROOK, rf), ch.on[1] = piece_place(us, ROOK, rt);
        }
      }
    } else {
      st->rule50 = 0;
      st->epsq = (tsq == fsq + 16 || tsq == fsq - 16) ? (us == WHITE ? fsq + 8 : fsq - 8) : NO_SQUARE;
      if (m.ep) {
        const int behind = us == WHITE ? tsq - 8 : tsq + 8;
        clear_square(b, them, PAWN, behind, true);
        ch.off_count = 2, ch.off[1] = piece_place(them, PAWN, behind);
      }
    }
    if (capture == ROOK) st->crights &= ~b->rook_rights[tsq];
  }

  b->turn = them;
  st->key ^= zobrist_turn;
  st->piece = piece;
  st->capture = capture;

  st->pinned = hidden_checkers(b, true, them);
  st->dcheckers = hidden_checkers(b, false, them);
  update_attacks(b, (st - 1)->occ ^ st->occ, touched);
  st->attacked = st->attacks[us][NO_PIECE];
  st->checkers = (st->attacked & Bit[b->king_pos[them]]) ? calc_checkers(b, them) : 0;
}

void undo(Board *b) {
  const GameInfo *st = b->st;
  const move m = st->last_move;
  const int us = b->turn, them = us ^ 1;  // them made the move
  if (!(m == NoMove)) {
    const int fsq = m.fsq, tsq = m.tsq, piece = st->piece, capture = st->capture;
    // A king move to the square of a rook that could castle was a castling
    // of a Chess960 board: no other move of the king gets there.
    if (piece == KING && ((st - 1)->crights & b->rook_rights[tsq] & (3 << (2 * them)))) [[unlikely]] {
      uncastle_any(b, them, fsq, tsq);
      b->turn = them;
      b->st--;
      return;
    }
    clear_square(b, them, m.promotion != NO_PIECE ? int(m.promotion) : piece, tsq, false);
    set_square(b, them, piece, fsq, false);
    if (capture != NO_PIECE) set_square(b, us, capture, tsq, false);
    if (piece == KING) {
      b->king_pos[them] = fsq;
      if (tsq == fsq + 2 || tsq == fsq - 2) {
        int rf, rt;
        castle_rook(tsq, &rf, &rt);
        clear_square(b, them, ROOK, rt, false);
        set_square(b, them, ROOK, rf, false);
      }
    } else if (m.ep) {
      set_square(b, us, PAWN, them == WHITE ? tsq - 8 : tsq + 8, false);
    }
  }
  b->turn = them;
  b->st--;
}

bool board_is_draw(const Board *b) {
  const bitboard(*p)[6] = b->piece_bb;
  const GameInfo *st = b->st;
  if (!(p[WHITE][PAWN] | p[BLACK][PAWN] | p[WHITE][ROOK] | p[BLACK][ROOK] | p[WHITE][QUEEN] |
        p[BLACK][QUEEN]) &&
      count_bit(p[WHITE][KNIGHT] | p[WHITE][BISHOP]) <= 1 &&
      count_bit(p[BLACK][KNIGHT] | p[BLACK][BISHOP]) <= 1)
    return true;
  if (st->rule50 > 99) return true;
  return repeats_earlier(b);
}

bool repeats_earlier(const Board *b) {
  const GameInfo *st = b->st;
  // The same side to move four plies back at the nearest; never below the
  // first record the board holds.
  const int back = st->rule50 < game_ply(b) ? st->rule50 : game_ply(b);
  for (int d = 4; d <= back; d += 2)
    if ((st - d)->key == st->key) return true;
  return false;
}

// No draw rule looks further back than 100 plies (the fifty-move window), so
// these are all the records a slide needs to keep below the current one.
constexpr int KEPT_PLIES = 100;

bool keep_stack_room(Board *b, int room) {
  int top = game_ply(b);
  if (GAME_STACK - 1 - top >= room) return false;
  int keep = KEPT_PLIES + 1;  // the current record and the plies below it
  if (top + 1 <= keep) return false;
  std::memmove(&b->game_stack[0], &b->game_stack[top + 1 - keep], keep * sizeof(GameInfo));
  b->st = &b->game_stack[keep - 1];
  return true;
}
