// The search's rules: what differs from one search to the next by the
// engine's settings rather than by its limits, chosen once when a search
// starts (think, from the request and the evaluation in use) and read by
// every node from the worker's copy (w->rules). A node never asks an option
// or the request which rules apply: it asks this record, through one small
// function per rule.
#pragma once

struct NnueNet;
struct SearchRequest;

// Layout, one group per concern, each field fixed for the whole search:
// - the evaluation: the network the search evaluates with, or null for the
//   hand-written evaluation (a playing level always evaluates by hand).
// The search's techniques (which prunings, reductions and extensions apply)
// and its time rules join this record as fields of their own, each read
// through a function of its own below, so that what differs between the
// searches is named here and nowhere else.
struct SearchRules {
  const NnueNet *net = nullptr;
};

// The rules of a search of request with the evaluation in use now: called
// once per search, before its workers start.
SearchRules choose_rules(const SearchRequest &request);

// The network the search evaluates with, null when it evaluates by hand.
inline const NnueNet *rules_network(const SearchRules &r) { return r.net; }
