// Zobrist tables, drawn from a fixed-seed generator so that every run and
// every build has the same keys (and so the same hash slots and node counts).
#include "bitboard/zobrist.h"

#include <bit>

uint64_t zobrist[2][6][64];
uint64_t zobrist_turn;
uint64_t zobrist_castle[16];
uint64_t zobrist_ep[64];
uint64_t zobrist_castle_file[4][8];
bool ZobristInitialized = false;

namespace {
uint64_t ra = 0x5BC5CD8748BE9FE8ull;
uint64_t rb = 0x05164ED10AA17C81ull;
uint64_t rc = 0x105730377A2A0E9Cull;
uint64_t rd = 0xE6B137ACAE0D8B76ull;
}  // namespace

uint64_t rand64() {
  uint64_t e = ra - std::rotl(rb, 7);
  ra = rb ^ std::rotl(rc, 13);
  rb = rc + std::rotl(rd, 37);
  rc = rd + e;
  rd = e + ra;
  return rd;
}

void init_zobrist() {
  if (ZobristInitialized) return;
  ZobristInitialized = true;
  // The drawing order fixes every key: pieces, side, castling, en passant,
  // then the castling rook files (drawn last, so the others stay as they were).
  for (int c = 0; c < 2; c++)
    for (int p = 0; p < 6; p++)
      for (int s = 0; s < 64; s++) zobrist[c][p][s] = rand64();
  zobrist_turn = rand64();
  for (auto &k : zobrist_castle) k = rand64();
  for (auto &k : zobrist_ep) k = rand64();
  for (auto &right : zobrist_castle_file)
    for (auto &k : right) k = rand64();
}
