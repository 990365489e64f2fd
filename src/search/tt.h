// The transposition table: one flat array of 16-byte entries, one entry per
// slot, indexed by the low bits of the full position key.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/score.h"
#include "core/types.h"

enum NodeType { PV_NODE = 0, ALL_NODE = 1, CUT_NODE = 2 };

// One entry as a search reads it, 16 bytes:
//   word 0 bits 0-61  key    low 62 bits of the position key
//   word 0 bits 62-63 type   PV_NODE, ALL_NODE or CUT_NODE
//   eval   static evaluation (-INF when the node was in check)
//   score  search score, node-relative for mates
//   best   best move, NoMove when none
//   depth  remaining depth of the writer (0 or -1 for the quiescence search)
//   date   generation of the search that wrote or refreshed it
// An all-zero entry is an empty slot. The table holds each entry as a TTSlot.
struct TTEntry {
  uint64_t key_type;
  int16_t eval;
  int16_t score;
  move best;
  int8_t depth;
  uint8_t date;
};
static_assert(sizeof(TTEntry) == 16);

constexpr uint64_t TT_KEY_MASK = (uint64_t(1) << 62) - 1;
inline int tt_type(const TTEntry *e) { return int(e->key_type >> 62); }

// A stored entry: data is word 1 of the TTEntry (eval to date), check is its
// word 0 (key and type) exclusive-or data. Threads read and write the two
// words without a lock, so a slot may hold the halves of two different
// writes; check then no longer matches the key and the slot reads as another
// position's. An all-zero slot is the all-zero entry.
struct TTSlot {
  uint64_t check;
  uint64_t data;
};
static_assert(sizeof(TTSlot) == sizeof(TTEntry));

struct TTable {
  uint64_t count;   // entries, a power of two; 0 before allocation and after tt_free
  TTSlot *table;    // null when count is 0
  // Generation of the current search; written and read whole (tt_date): a
  // helper still leaving the last search may read it as the next one begins.
  uint8_t date;
  // The evaluation whose scores the entries hold (SearchRules::scores_from),
  // 0 when none has written since the table was last emptied.
  uint64_t scores_of;
};

extern TTable TT;

// Resizes to the largest power of two of entries that fits in bytes, keeping
// the surviving entries and zeroing new ones. The new table is resident
// (every page written) when this returns, so no search pays for its first
// touch; it may take at most half the memory the machine has available.
// Returns false, keeping the largest power-of-two table that could be
// allocated, when the size cannot be had; callers guarantee at least 1 MB.
bool tt_alloc(uint64_t bytes);
void tt_clear();
void tt_free();
inline uint8_t tt_date() { return __atomic_load_n(&TT.date, __ATOMIC_RELAXED); }
inline void tt_newsearch() { __atomic_store_n(&TT.date, uint8_t(TT.date + 1), __ATOMIC_RELAXED); }

// Whether the table holds the scores of another evaluation than
// scores_from, which tt_keep_scores_of would empty.
inline bool tt_holds_other_scores(uint64_t scores_from) {
  return TT.scores_of != 0 && TT.scores_of != scores_from;
}
// Before a search whose scores come from the evaluation scores_from: a
// table another evaluation filled is emptied first, so that no search
// replays the scores and moves of an evaluation it does not use. A table
// that one evaluation alone fills is never emptied. Returns whether it
// emptied the table.
bool tt_keep_scores_of(uint64_t scores_from);

// Permille of the table in use by the current search: the entries written or
// refreshed under its date among the first 1000 (all, on a smaller table).
// Read while threads write: a torn slot only miscounts one entry.
int tt_hashfull();

// One word of a slot, read or written whole; relaxed: a slot publishes
// nothing else. (The builtins behind std::atomic_ref, which some C++
// libraries still lack.)
inline uint64_t tt_load(uint64_t *w) { return __atomic_load_n(w, __ATOMIC_RELAXED); }
inline void tt_store(uint64_t *w, uint64_t v) { __atomic_store_n(w, v, __ATOMIC_RELAXED); }

// The entry of a slot, decoded from a copy of its two words.
inline TTEntry tt_read(TTSlot *s) {
  uint64_t data = tt_load(&s->data), check = tt_load(&s->check);
  struct Words {
    uint64_t w[2];
  };
  return __builtin_bit_cast(TTEntry, (Words{{check ^ data, data}}));
}

// Stores an entry into a slot.
inline void tt_put(TTSlot *s, const TTEntry &e) {
  struct Words {
    uint64_t w[2];
  };
  Words v = __builtin_bit_cast(Words, e);
  tt_store(&s->check, v.w[0] ^ v.w[1]);
  tt_store(&s->data, v.w[1]);
}

inline TTSlot *tt_slot(uint64_t key) { return &TT.table[key & (TT.count - 1)]; }

// Copies the slot of key into *e and returns whether the copy holds this
// position (its key, validated after the copy was made). False on a table
// of zero entries.
inline bool tt_probe(uint64_t key, TTEntry *e) {
  if (TT.count == 0) return false;
  *e = tt_read(tt_slot(key));
  return (e->key_type & TT_KEY_MASK) == (key & TT_KEY_MASK);
}

// Marks the entry of key, if its slot still holds it, as used by the current
// search.
void tt_refresh(uint64_t key);

// Stores a result; an entry of the same position stays when it is deeper and
// from the current search. Does nothing on a table of zero entries.
void tt_write(uint64_t key, int score, int eval, int type, int depth, move best);

// Root-relative search score to the node-relative form stored at this ply.
inline int score_to_tt(int score, int ply) {
  if (!is_mate_score(score)) return score;
  return score > 0 ? score + ply : score - ply;
}

// Stored node-relative score read back by a node at this ply.
inline int score_from_tt(int score, int ply) {
  if (!is_mate_score(score)) return score;
  return score > 0 ? score - ply : score + ply;
}

// Whether a node may return the entry's score at once: exact entries cut PV
// nodes; bounds cut non-PV nodes, at any depth when a mate score settles it.
inline bool tt_cutoff(const TTEntry *e, bool is_pv, int depth, int beta, int ply) {
  int s = score_from_tt(e->score, ply);
  bool depth_ok = e->depth >= depth;
  int type = tt_type(e);
  if (is_pv) return depth_ok && type == PV_NODE;
  // A mate score beyond beta (or below it) settles the node whatever the depth.
  bool deep_enough = depth_ok || s >= std::max(MATE_BOUND, beta) || s < std::min(-MATE_BOUND, beta);
  if (!deep_enough) return false;
  return (type == CUT_NODE && s >= beta) || (type == ALL_NODE && s < beta);
}
