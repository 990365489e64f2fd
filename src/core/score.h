// The score scale of every layer: centipawns for the side to move, with the
// mates above every evaluation, counted in plies from the root.
#pragma once

constexpr int MATE = 30000;  // mated at the root; a mate n plies away is MATE - n
constexpr int INF = 32767;   // beyond every score, for open windows
constexpr int MAX_PLY = 128;
constexpr int MATE_BOUND = MATE - MAX_PLY;  // |score| >= this is a mate score

// Whether a score is a mate score, for either side.
inline constexpr bool is_mate_score(int s) { return s >= MATE_BOUND || s <= -MATE_BOUND; }

// The moves to mate of a mate score as the protocol gives them: positive
// when the side to move mates, negative when it is mated.
inline constexpr int mate_in_moves(int s) { return s > 0 ? (MATE - s + 1) / 2 : -((MATE + s) / 2); }
