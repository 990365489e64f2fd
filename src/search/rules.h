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
// The search's techniques (which prunings, reductions and extensions apply)
// and its time rules join this record as fields of their own, each read
// through a function of its own below, so that what differs between the
// searches is named here and nowhere else.
struct SearchRules {
  const NnueNet *net = nullptr;
  uint64_t scores_from = 1;
  bool level_on = false;
  Level level{};
  uint64_t level_nodes = 0;
  uint64_t overlook_salt = 0;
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
