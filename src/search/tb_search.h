// The search's use of the endgame tablebases: the settings the options give,
// the probe at a node, the root's ranking and the score a known root shows.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/score.h"
#include "search/worker.h"

// SyzygyProbeDepth, Syzygy50MoveRule and SyzygyProbeLimit; cardinality is
// the most pieces the search probes: the largest tablebases open, capped by the
// limit (0: no probes at all). Written only while no search runs.
struct TbSettings {
  int probe_depth = 1;
  bool rule50 = true;
  int probe_limit = 7;
  int cardinality = 0;
};
extern TbSettings TbUse;

// A win known from the tablebases, at ply from the root: below every mate score,
// above every evaluation, and less the further it is, so that the search
// prefers the nearer one. A loss is its negation; a draw 0.
constexpr int TB_WIN_SCORE = MATE_BOUND - 1;
// The least tablebase win score (at the last ply).
constexpr int TB_WIN_BOUND = TB_WIN_SCORE - MAX_PLY;

// Whether a score is a tablebase win or loss (and no mate score).
inline constexpr bool is_tb_score(int s) {
  return (s >= TB_WIN_BOUND && s < MATE_BOUND) || (s <= -TB_WIN_BOUND && s > -MATE_BOUND);
}

// Sets the cardinality from the tablebases open and the limit.
void tb_settings_changed();

// At a node of the principal search other than the root: when the position
// qualifies (no castling right, a capture or pawn move just played, fewer
// pieces than the cardinality, or as many and depth at least the probe
// depth), probes its result. True when the tablebases know it: the node is
// settled with *value, the tablebases' score, which is stored in the hash table
// as the bound it is (a win a lower bound: a mate may be nearer; a loss an
// upper bound; a draw exact).
bool tb_probe_node(SearchWorker *w, uint64_t key, int depth, int ply, int eval, int *value);
inline bool tb_cut_node(SearchWorker *w, uint64_t key, int depth, int ply, int eval, int *value) {
  return TbUse.cardinality != 0 && w->board.st->rule50 == 0 &&
         tb_probe_node(w, key, depth, ply, eval, value);
}

// As a search starts, after prepare_root: when the tablebases know the root
// b, leaves in root only the allowed moves that keep its best result
// (restricted) and records that result, counting its probes as hits;
// otherwise the root stays as it was. b is played forward and back.
void tb_prepare_root(Board *b, SearchRoot *root);
// The score a root line shows: the search's own, unless the tablebases know the
// root better (a won root never shows less than a tablebase win, a drawn one
// 0, unless the search finds a mate).
int tb_root_score(const SearchWorker *w, int s);
// The win/draw/loss (permille, for the side to move) of a root line whose
// root the tablebases know, score s as shown: certain, as the tablebases are. False
// when they do not know the root, or for a mate score, which speaks for itself.
bool tb_root_wdl(const SearchWorker *w, int s, int out[3]);
