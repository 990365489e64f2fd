// Geometry and leaper-attack tables, built once at start-up.
#include "bitboard/bitboard.h"

#include <cstdlib>

#include "bitboard/magic.h"
#include "core/io.h"

bitboard Bit[64];
bitboard File[8];
bitboard Rank[8];
bitboard AdjacentFiles[8];
bitboard ThisAndAdjacentFiles[8];
bitboard InFront[2][8];
bitboard PInitialRank[2];
bitboard PPromotionRank[2];
bitboard SquaresInFront[2][64];
bitboard PawnSpanMask[2][64];
bitboard PassedPawnMask[2][64];
uint8_t KingDistance[64][64];
bitboard KAttacks[64];
bitboard NAttacks[64];
bitboard PAttacks[2][64];
bitboard RPseudoAttacks[64];
bitboard BPseudoAttacks[64];
bitboard Shield[2][64];
bitboard PawnsAttacking[2][64];
bitboard Between[64][64];
bitboard Direction[64][64];
bool BitboardInitialized = false;

void print_bitboard(bitboard b) {
  for (int r = 7; r >= 0; r--) {
    char row[17];
    for (int f = 0; f < 8; f++) {
      row[2 * f] = ' ';
      row[2 * f + 1] = (b >> (r * 8 + f)) & 1 ? 'X' : '.';
    }
    row[16] = '\0';
    my_send("%s\n", row);
  }
}

namespace {

void init_masks() {
  // The cast makes the shift 64 bits wide; a plain int could not reach the upper squares.
  for (int s = 0; s < 64; s++) Bit[s] = bitboard(1) << s;
  for (int i = 0; i < 8; i++) {
    File[i] = 0x0101010101010101ull << i;
    Rank[i] = 0xFFull << (8 * i);
  }
  for (int f = 0; f < 8; f++) {
    AdjacentFiles[f] = (f > 0 ? File[f - 1] : 0) | (f < 7 ? File[f + 1] : 0);
    ThisAndAdjacentFiles[f] = File[f] | AdjacentFiles[f];
  }
  for (int r = 0; r < 8; r++) {
    InFront[WHITE][r] = InFront[BLACK][r] = 0;
    for (int q = r + 1; q < 8; q++) InFront[WHITE][r] |= Rank[q];
    for (int q = 0; q < r; q++) InFront[BLACK][r] |= Rank[q];
  }
  PInitialRank[WHITE] = Rank[1];
  PInitialRank[BLACK] = Rank[6];
  PPromotionRank[WHITE] = Rank[7];
  PPromotionRank[BLACK] = Rank[0];
  for (int c = 0; c < 2; c++)
    for (int s = 0; s < 64; s++) {
      // For white on square 28 the front is the four ranks above it, so the three masks hold 4, 8
      // and 12 squares. On a side's last rank all three are empty.
      bitboard front = InFront[c][s / 8];
      SquaresInFront[c][s] = front & File[s % 8];
      PawnSpanMask[c][s] = front & AdjacentFiles[s % 8];
      PassedPawnMask[c][s] = front & ThisAndAdjacentFiles[s % 8];
    }
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      int dr = std::abs(a / 8 - b / 8), df = std::abs(a % 8 - b % 8);
      // The larger of the two differences counts, since a diagonal step covers both: squares 0 and
      // 10 differ by 1 rank and 2 files, giving 2.
      KingDistance[a][b] = uint8_t(dr > df ? dr : df);
    }
}

void init_attacks() {
  // Clearing the edge files before a sideways shift prevents wrap-around: square 7 shifted left by
  // 1 would land on square 8, at the far side of the board. Shifts past the top or bottom simply
  // drop the bit.
  const bitboard NotA = ~File[0], NotH = ~File[7];
  const bitboard NotAB = ~(File[0] | File[1]), NotGH = ~(File[6] | File[7]);
  for (int s = 0; s < 64; s++) {
    bitboard x = Bit[s];
    KAttacks[s] = x << 8 | x >> 8 | (x & NotA) << 7 | (x & NotA) >> 1 | (x & NotA) >> 9 |
                  (x & NotH) << 9 | (x & NotH) << 1 | (x & NotH) >> 7;
    NAttacks[s] = (x & NotH) << 17 | (x & NotA) << 15 | (x & NotA) >> 17 | (x & NotH) >> 15 |
                  (x & NotAB) << 6 | (x & NotAB) >> 10 | (x & NotGH) << 10 | (x & NotGH) >> 6;
    PAttacks[WHITE][s] = (x & NotH) << 9 | (x & NotA) << 7;
    PAttacks[BLACK][s] = (x & NotH) >> 7 | (x & NotA) >> 9;
    // Empty occupancy selects entry 0 of a slice, which init_magics must already have filled.
    BPseudoAttacks[s] = bishop_attack(s, 0);
    RPseudoAttacks[s] = rook_attack(s, 0);
  }
  for (int c = 0; c < 2; c++)
    for (int s = 0; s < 64; s++) {
      Shield[c][s] = PassedPawnMask[c][s] & KAttacks[s];
      PawnsAttacking[c][s] = 0;
      // Attacks of colour c taken from each neighbour of s are the squares where a pawn of the
      // other colour would attack that neighbour.
      for (bitboard k = KAttacks[s]; k;) PawnsAttacking[c][s] |= PAttacks[c][next_bit(&k)];
    }
}

void init_rays() {
  static const int Steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                  {0, 1},   {1, -1}, {1, 0},  {1, 1}};
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) Between[a][b] = Direction[a][b] = 0;
  for (int a = 0; a < 64; a++)
    for (const auto &st : Steps) {
      bitboard ray = 0;
      int r = a / 8 + st[0], f = a % 8 + st[1];
      for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += st[0], f += st[1]) {
        ray |= Bit[r * 8 + f];
        // The ray leaves out a and includes the target: Between[0][3] holds squares 1, 2 and 3,
        // but Between[3][0] holds 2, 1 and 0. Unaligned pairs stay empty.
        Between[a][r * 8 + f] = ray;
      }
      // Each square on the finished ray gets all of it, up to the edge: Direction[0][3] holds
      // squares 1 to 7.
      for (bitboard t = ray; t;) Direction[a][next_bit(&t)] = ray;
    }
}

}  // namespace

void init_bitboard() {
  if (BitboardInitialized) return;
  // The order matters: init_attacks reads both the magic databases and the masks, and init_rays
  // needs Bit.
  init_magics();
  init_masks();
  init_attacks();
  init_rays();
  BitboardInitialized = true;
}
