// The search's rules: what differs from one search to the next by the
// engine's settings rather than by its limits, chosen once when a search
// starts (think, from the request and the evaluation in use) and read by
// every node from the worker's copy (w->rules). A node never asks an option
// or the request which rules apply: it asks this record, through one small
// function per rule.
#pragma once

#include <cstdint>

#include "search/strength.h"

struct NnueNet;
struct SearchRequest;

// Layout, one group per concern, each field fixed for the whole search:
// - the evaluation: the network the search evaluates with, or null for the
//   hand-written evaluation (a playing level always evaluates by hand); and
//   scores_from, which evaluation the scores it stores come from, as the
//   hash table records it: 1 the hand-written one, 2 the hand-written one of
//   a level that overlooks captures, a network's by its content (bit 32 and
//   its file's checksum).
// - the playing level, when level_on: what its rating gives (level), its
//   node budget joined to the request's, which the main worker checks at
//   every node (level_nodes, 0 = none), and the salt of the far captures it
//   overlooks in this search. All zero at full strength.
// - the search: the selective search of today, tuned with the network
//   (kept histories, table reductions, wider pruning, singular
//   extensions, a soft time limit, the evaluation's correction), or the
//   specified one.
// The search's techniques (which prunings, reductions and extensions apply)
// and its time rules are read through a function of their own each below,
// so that what differs between the searches is named here and nowhere else.
struct SearchRules {
  const NnueNet *net = nullptr;
  uint64_t scores_from = 1;
  bool level_on = false;
  Level level{};
  uint64_t level_nodes = 0;
  uint64_t overlook_salt = 0;
  bool selective = false;
};

// Whether the request names a playing level below full strength.
bool names_level(const SearchRequest &request);

// The rules of a search of request with the evaluation in use now: called
// once per search, before its workers start (a level draws its salt from
// the levels' random sequence).
SearchRules choose_rules(const SearchRequest &request);

// The request as the search keeps it: a level's node budget, depth and
// lines joined to the request's own, whichever is smaller (the more lines).
void join_level_limits(const SearchRules &rules, SearchRequest *request);

// The network the search evaluates with, null when it evaluates by hand.
inline const NnueNet *rules_network(const SearchRules &r) { return r.net; }

// Whether a node leaves out the far captures the level overlooks.
inline bool overlooks_captures(const SearchRules &r) { return r.level.overlook != 0; }

// Whether the level chooses its move among several lines once the search
// has ended (its root policy), rather than playing the search's own.
inline bool level_chooses(const SearchRules &r) { return r.level_on && r.level.lines > 1; }

// The selective search's techniques, each on exactly when the rules name
// the selective search; the specified search keeps its own in their place.

// The histories of search/history.h order the moves, are kept from one
// search to the next (aged) and learn from cut-offs; the specified search
// clears its one table at every search.
inline bool rules_game_histories(const SearchRules &r) { return r.selective; }

// Late moves are reduced by late_reduction (search/reductions.h), down to a
// single ply, instead of by one or two plies.
inline bool rules_table_reductions(const SearchRules &r) { return r.selective; }

// Reverse futility over several plies (search/pruning.h) instead of the
// static evaluation's pruning of the last three.
inline bool rules_reverse_futility(const SearchRules &r) { return r.selective; }

// The null move's reduction grows with the depth and the margin above beta.
inline bool rules_scaled_null_move(const SearchRules &r) { return r.selective; }

// Late moves are pruned by count, futility, continuations and exchange
// (prune_move) instead of by futility at the last ply.
inline bool rules_move_pruning(const SearchRules &r) { return r.selective; }

// The quiescence search leaves out losing moves on the principal variation too.
inline bool rules_no_losing_qsearch(const SearchRules &r) { return r.selective; }

// A node with no table move searches a ply shallower instead of searching
// itself shallower first to find one.
inline bool rules_internal_reduction(const SearchRules &r) { return r.selective; }

// The table move is tested for singularity (search/singular.h): extended
// when alone, the node cut when others clear beta too, the move searched
// shallower when it is not alone.
inline bool rules_singular_extensions(const SearchRules &r) { return r.selective; }

// The budget's time is a soft limit between iterations, shortened while the
// best move stays (search/time_rules.h), and its longer time the hard limit.
inline bool rules_soft_time(const SearchRules &r) { return r.selective; }

// The static evaluation is corrected by what the searches of the game found
// of its pawn structure (search/correction.h).
inline bool rules_eval_correction(const SearchRules &r) { return r.selective; }

// Checks that do not lose material are searched a ply deeper; the selective
// search instead reduces them less (late_reduction).
inline bool rules_extends_checks(const SearchRules &r) { return !r.selective; }

// ProbCut: a capture whose search four plies shallower clears beta by a
// margin cuts the node.
inline bool rules_probcut(const SearchRules &r) { return r.selective; }

// The root's aspiration windows start narrow, move to the score that left
// them, and search a fail high again a ply shallower (search/aspiration.h);
// the specified search widens its own from 16 cp at full depth.
inline bool rules_narrow_aspiration(const SearchRules &r) { return r.selective; }
