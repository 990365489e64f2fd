#include "tablebase/probe.h"

#include <algorithm>

#include "movegen/movegen.h"
#include "tablebase/catalog.h"

namespace {

// A capture other than en passant.
bool takes_piece(const Board *b, move m) { return (b->all_bb[b->turn ^ 1] & Bit[m.tsq]) != 0; }

// The tablebase's value of the position itself, captures and en passant not
// looked at. Bare kings are a draw without a tablebase.
bool stored_wdl(const Board *b, int *wdl) {
  uint64_t m = tb_material(b);
  if (tb_material_pieces(m) == 2) {
    *wdl = 0;
    return true;
  }
  TbFile *t = tb_find(m, TB_WDL);
  return t && tb_file_wdl(t, b, wdl) == TbProbe::Ok;
}

// The result of the position with its captures searched through: the tablebases
// store a position whose best move is a capture with any value the capture
// does not beat, so only the better of the two is true. Alpha-beta within
// alpha..beta: ByCapture when a capture reaches the result (and wins), so
// that the best move is a capture; Failed when a tablebase is missing.
TbProbe capture_search(Board *b, int alpha, int beta, int *value) {
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  for (move *m = list; m < end; m++) {
    if (!takes_piece(b, *m)) continue;
    play(b, *m);
    int v;
    const TbProbe p = capture_search(b, -beta, -alpha, &v);
    undo(b);
    if (p == TbProbe::Failed) return p;
    v = -v;
    if (v > alpha) {
      if (v >= beta) {
        *value = v;
        return TbProbe::ByCapture;
      }
      alpha = v;
    }
  }
  int v;
  if (!stored_wdl(b, &v)) return TbProbe::Failed;
  *value = std::max(v, alpha);
  return v <= alpha && alpha > 0 ? TbProbe::ByCapture : TbProbe::Ok;
}

// The best result of the side to move by an en-passant capture, -3 when
// there is none; *only_ep tells that every legal move is one.
bool best_en_passant(Board *b, int *best, bool *only_ep) {
  *best = -3;
  *only_ep = true;
  if (b->st->epsq == NO_SQUARE) {
    *only_ep = false;
    return true;
  }
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  for (move *m = list; m < end; m++) {
    if (!m->ep) {
      *only_ep = false;
      continue;
    }
    play(b, *m);
    int v;
    const TbProbe p = capture_search(b, -2, 2, &v);
    undo(b);
    if (p == TbProbe::Failed) return false;
    *best = std::max(*best, -v);
  }
  return true;
}

bool probe_dtz(Board *b, int *dtz);

// tb_probe_dtz without en passant.
bool dtz_without_ep(Board *b, int *dtz) {
  int wdl;
  const TbProbe p = capture_search(b, -2, 2, &wdl);
  if (p == TbProbe::Failed) return false;
  if (wdl == 0 || p == TbProbe::ByCapture) {
    *dtz = tb_zeroing_distance(wdl);
    return true;
  }
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  // A winning pawn move is the best zeroing move there is: the tablebases do not
  // hold its distance of one.
  if (wdl > 0)
    for (move *m = list; m < end; m++) {
      if (b->piece_on[m->fsq] != PAWN || takes_piece(b, *m) || m->ep) continue;
      play(b, *m);
      int v;
      bool ok = tb_probe_wdl(b, &v);
      undo(b);
      if (!ok) return false;
      if (-v == wdl) {
        *dtz = tb_zeroing_distance(wdl);
        return true;
      }
    }

  TbFile *t = tb_find(tb_material(b), TB_DTZ);
  if (!t) return false;
  int stored;
  const TbProbe stored_probe = tb_file_dtz(t, b, wdl, &stored);
  if (stored_probe == TbProbe::Failed) return false;
  if (stored_probe == TbProbe::Ok) {
    *dtz = tb_zeroing_distance(wdl) + (wdl > 0 ? stored : -stored);
    return true;
  }

  // The tablebase holds the other side to move only: one ply more than the
  // best child's distance.
  if (wdl > 0) {
    int best = 0xffff;
    for (move *m = list; m < end; m++) {
      if (b->piece_on[m->fsq] == PAWN || takes_piece(b, *m)) continue;
      play(b, *m);
      int v;
      bool ok = probe_dtz(b, &v);
      bool mate = ok && v == -1 && tb_checkmated(b);
      undo(b);
      if (!ok) return false;
      v = -v;
      if (mate)
        best = 1;
      else if (v > 0)
        best = std::min(best, v + 1);
    }
    *dtz = best;
    return true;
  }
  int best = -1;
  for (move *m = list; m < end; m++) {
    play(b, *m);
    int v;
    bool ok = true;
    if (b->st->rule50 == 0) {
      // A zeroing move of the losing side: the result after it decides.
      if (wdl == -2) {
        v = -1;
      } else {
        ok = capture_search(b, 1, 2, &v) != TbProbe::Failed;
        v = v == 2 ? 0 : -101;
      }
    } else {
      ok = probe_dtz(b, &v);
      v = -v - 1;
    }
    undo(b);
    if (!ok) return false;
    best = std::min(best, v);
  }
  *dtz = best;
  return true;
}

bool probe_dtz(Board *b, int *dtz) {
  int v;
  if (!dtz_without_ep(b, &v)) return false;
  int ep;
  bool only_ep;
  if (!best_en_passant(b, &ep, &only_ep)) return false;
  if (ep > -3) {
    // The en-passant capture counts where it is better for the side to move
    // than what the tablebase says, or where it is the only move.
    int e = tb_zeroing_distance(ep);
    bool better;
    if (v < -100)
      better = e >= 0;
    else if (v < 0)
      better = e >= 0 || e < -100;
    else if (v > 100)
      better = e > 0;
    else if (v > 0)
      better = e == 1;
    else
      better = e >= 0 || only_ep;
    if (better) v = e;
  }
  *dtz = v;
  return true;
}

}  // namespace

int tb_zeroing_distance(int wdl) {
  static constexpr int Distance[5] = {-1, -101, 0, 101, 1};
  return Distance[wdl + 2];
}

bool tb_checkmated(const Board *b) {
  move list[MAX_MOVES];
  return b->st->checkers && gen_moves(b, list) == list;
}

bool tb_probeable(const Board *b) {
  return tb_no_castling(b) && count_bit(b->st->occ) <= tb_summary().largest;
}

namespace {

// Records the probes may push on the board: captures down to bare kings and
// an en-passant capture for WDL, a move and the child's probe more for DTZ.
constexpr int WdlRoom = TB_MAX_PIECES + 2, DtzRoom = 2 * WdlRoom + 2;

bool has_room(const Board *b, int room) { return GAME_STACK - 1 - game_ply(b) >= room; }

}  // namespace

bool tb_probe_wdl(Board *b, int *wdl) {
  if (!tb_no_castling(b) || !has_room(b, WdlRoom)) return false;
  int v;
  if (capture_search(b, -2, 2, &v) == TbProbe::Failed) return false;
  int ep;
  bool only_ep;
  if (!best_en_passant(b, &ep, &only_ep)) return false;
  // En passant is not in the tablebases: its result counts when it is at least
  // as good, or when it is the only move of a drawn-looking position.
  if (ep > -3 && (ep >= v || (v == 0 && only_ep))) v = ep;
  *wdl = v;
  return true;
}

bool tb_probe_dtz(Board *b, int *dtz) {
  return tb_no_castling(b) && has_room(b, DtzRoom) && probe_dtz(b, dtz);
}
