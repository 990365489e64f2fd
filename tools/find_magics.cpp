// Searches magic multipliers for the sliding-attack databases and prints them
// as C++ tables, ready to paste into src/bitboard/magic.cpp. The seed is
// fixed, so every run prints the same tables. The multipliers that are fixed
// in advance (the short-index rook squares among them) are only verified.
//
// Usage: find_magics        (prints the tables; exit status 1 if a fixed
//                            multiplier fails)
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Must not be zero, because xorshift would then return zero forever. Both searches draw from this
// one sequence, bishops first, so changing a bishop entry can also change the rook multipliers
// found.
uint64_t state = 0x9E3779B97F4A7C15ull;

uint64_t next_random() {  // xorshift64*
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1Dull;
}

// Each bit survives three ANDs with chance 1/8, leaving about 8 of 64 set; sparse multipliers
// succeed far more often.
uint64_t sparse_random() { return next_random() & next_random() & next_random(); }

// 64 minus the index width: square 0 has 12 mask bits, so 52 gives 4096 slots. Square 56 also has
// 12 but uses 53, so its 4096 subsets must share 2048 slots.
const int RookShift[64] = {
    52, 53, 53, 53, 53, 53, 53, 52, 53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53, 53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53, 53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53, 53, 54, 54, 53, 53, 53, 53, 53,
};
const int BishopShift[64] = {
    58, 59, 59, 59, 59, 59, 59, 58, 59, 59, 59, 59, 59, 59, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59, 59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59, 59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 59, 59, 59, 59, 59, 59, 58, 59, 59, 59, 59, 59, 59, 58,
};

struct Fixed {
  int sq;
  uint64_t magic;
};
// A square listed here skips the search. The entry counts are passed by hand in main and must
// follow the array lengths.
const Fixed RookFixed[] = {
    {0, 0x0080001020400080ull},  {1, 0x0040001000200040ull},  {7, 0x0080002040800100ull},
    {27, 0x0000080080100080ull}, {56, 0x00FFFCDDFCED714Aull}, {57, 0x007FFCDDFCED714Aull},
    {58, 0x003FFFCDFFD88096ull}, {63, 0x0001FFFAABFAD1A2ull},
};
const Fixed BishopFixed[] = {
    {0, 0x0002020202020200ull},
    {1, 0x0002020202020000ull},
    {27, 0x0000404004010200ull},
    {63, 0x0002020202020200ull},
};

const int RookDir[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int BishopDir[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The first blocker on each ray is included, so a capture square counts as attacked.
uint64_t walk(int sq, uint64_t occ, const int dir[4][2]) {
  uint64_t a = 0;
  for (int d = 0; d < 4; d++) {
    int r = sq / 8 + dir[d][0], f = sq % 8 + dir[d][1];
    for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += dir[d][0], f += dir[d][1]) {
      a |= 1ull << (r * 8 + f);
      if (occ & (1ull << (r * 8 + f))) break;
    }
  }
  return a;
}

// Leaves out the last square of each ray, because a piece there cannot change the attack set. A
// rook on square 0 keeps 6 squares along the rank and 6 along the file, 12 in all.
uint64_t mask_of(int sq, const int dir[4][2]) {
  uint64_t m = 0;
  for (int d = 0; d < 4; d++) {
    int r = sq / 8 + dir[d][0], f = sq % 8 + dir[d][1];
    for (;;) {
      int nr = r + dir[d][0], nf = f + dir[d][1];
      if (r < 0 || r > 7 || f < 0 || f > 7) break;
      if (nr < 0 || nr > 7 || nf < 0 || nf > 7) break;  // last square of the ray
      m |= 1ull << (r * 8 + f);
      r = nr;
      f = nf;
    }
  }
  return m;
}

// True when every subset of mask lands on a slot holding its own attack set.
bool works(uint64_t magic, int shift, const std::vector<uint64_t> &occs,
           const std::vector<uint64_t> &atts, std::vector<uint64_t> &slots,
           std::vector<bool> &used) {
  size_t n = size_t(1) << (64 - shift);
  slots.assign(n, 0);
  used.assign(n, false);
  for (size_t i = 0; i < occs.size(); i++) {
    size_t idx = size_t((occs[i] * magic) >> shift);
    // Two subsets may share a slot when their attacks are equal, as happens when the occupancies
    // differ only behind a blocker. Only differing attacks reject the multiplier.
    if (used[idx] && slots[idx] != atts[i]) return false;
    used[idx] = true;
    slots[idx] = atts[i];
  }
  return true;
}

bool solve(const char *name, const int dir[4][2], const int *shift, const Fixed *fixed,
           int nfixed, uint64_t *magics, uint64_t *masks) {
  bool ok = true;
  std::vector<uint64_t> occs, atts, slots;
  std::vector<bool> used;
  for (int sq = 0; sq < 64; sq++) {
    uint64_t mask = mask_of(sq, dir);
    masks[sq] = mask;
    occs.clear();
    atts.clear();
    uint64_t sub = 0;
    do {  // every subset of mask
      occs.push_back(sub);
      atts.push_back(walk(sq, sub, dir));
      // Steps through the subsets in increasing order and wraps to 0 after the full mask. With
      // mask 101 in binary, sub goes 000, 001, 100, 101, then 000 ends the loop.
      sub = (sub - mask) & mask;
    } while (sub);
    const Fixed *fx = nullptr;
    for (int i = 0; i < nfixed; i++)
      if (fixed[i].sq == sq) fx = &fixed[i];
    if (fx) {
      magics[sq] = fx->magic;
      if (!works(fx->magic, shift[sq], occs, atts, slots, used)) {
        std::fprintf(stderr, "%s square %d: fixed multiplier fails\n", name, sq);
        // The loop goes on, so one run reports every failing square and still fills the tables.
        ok = false;
      }
      continue;
    }
    // There is no limit on attempts, so each searched square needs a shift for which a multiplier
    // can be found.
    for (;;) {
      uint64_t m = sparse_random();
      // A cheap filter: a product with few bits in its top byte spreads the indices poorly, so it
      // is dropped before the costly pass over all subsets.
      if (__builtin_popcountll((mask * m) >> 56) < 6) continue;
      if (works(m, shift[sq], occs, atts, slots, used)) {
        magics[sq] = m;
        break;
      }
    }
  }
  return ok;
}

void print_table(const char *type, const char *name, const uint64_t *v) {
  std::printf("const %s %s[64] = {\n", type, name);
  for (int i = 0; i < 64; i += 4)
    std::printf("    0x%016llX, 0x%016llX, 0x%016llX, 0x%016llX,\n", (unsigned long long)v[i],
                (unsigned long long)v[i + 1], (unsigned long long)v[i + 2],
                (unsigned long long)v[i + 3]);
  std::printf("};\n");
}

}  // namespace

int main() {
  uint64_t rm[64], bm[64], rmask[64], bmask[64];
  bool ok = solve("bishop", BishopDir, BishopShift, BishopFixed, 4, bm, bmask);
  // solve stands before && so that the rooks are processed even when a bishop multiplier failed;
  // otherwise rm and rmask would be printed unfilled.
  ok = solve("rook", RookDir, RookShift, RookFixed, 8, rm, rmask) && ok;
  print_table("bitboard", "magic_bb_r_mask", rmask);
  print_table("bitboard", "magic_bb_b_mask", bmask);
  print_table("uint64_t", "magic_bb_r_magics", rm);
  print_table("uint64_t", "magic_bb_b_magics", bm);
  return ok ? 0 : 1;
}
