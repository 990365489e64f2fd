// A worker's shard and its state. DIR/shard-WW.bin holds the records of the
// worker's games back to back; DIR/shard-WW.state has a line "games
// positions bytes" for each game, appended once the game's records are on
// disk, so that its lines mark where the games end in the shard. A run
// started again resumes each shard after its last game whose records are all
// there, whatever cut the shard or the state short.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ShardState {
  uint64_t games = 0, positions = 0, bytes = 0;
};

// DIR/shard-WW.ext.
std::string shard_path(const std::string &dir, int w, const char *ext);

// Where a shard resumes: after `state`'s game, its state file cut to
// state_bytes (its lines up to that game's), its shard to state.bytes.
struct ResumePoint {
  ShardState state;
  uint64_t state_bytes = 0;
  uint64_t dropped = 0;  // records after that game's: a game cut short
};

// The resume point of worker w's shard in dir: after the last state line
// whose records the shard holds whole (a last line without its line end was
// cut short and is not read), each kept record read back as a position. No
// shard and no state: a new shard. False, with one line in *error, for a
// state this tool does not write (a line of other than three numbers, bytes
// that are not 32 a position, games not counted one by one, more games than
// any run plays), for a shard of records without a state, and for a shard
// that holds fewer records than the first line counts when that line is not
// the first game's (an older one-line state: the games' ends are unknown).
bool find_resume_point(const std::string &dir, int w, ResumePoint *p, std::string *error);

// Cuts the shard and the state to p and opens both to append after it.
// False, with a message in *error, when they cannot be written.
bool resume_shard(const std::string &dir, int w, const ResumePoint &p, FILE **shard, FILE **state,
                  std::string *error);

// Appends st's line to the state and flushes it; false on a write error.
bool append_state(FILE *state, const ShardState &st);

// The last whole line of worker w's state, for progress lines; zeros when
// there is none.
ShardState last_state(const std::string &dir, int w);

// More games than a shard holds in any run: game numbers stay within an int.
constexpr uint64_t MAX_SHARD_GAMES = uint64_t(1) << 24;
