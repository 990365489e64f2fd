// Magic sliding-attack databases: constant masks, multipliers, shifts and
// slice starts, and the start-up fill of the attack sets.
//
// The multipliers were found once by tools/find_magics (fixed seed); that
// program also verifies the multipliers chosen in advance, among them the
// short-index rook squares a8, b8, c8 and h8, whose slices are half as long
// as their masks would need. Slices are laid out consecutively in square
// order; the rook database keeps its full size of 102400 entries, the tail
// behind the last slice is never used.
#include "bitboard/magic.h"

#include <bit>

// Attack sets for all rook squares, written by fill and read by rook_attack. Until init_magics has
// run the entries are zero, so a lookup returns an empty set. The last slice starts at 94208 and
// has 2048 entries, so the used part ends at 96256.
bitboard magic_bb_r_db[102400];
// The bishop slices fill this array exactly: the last one starts at 5184 and has 64 entries, which
// makes 5248.
bitboard magic_bb_b_db[5248];
// Set after both databases are filled. init_magics does not test it; the guard against repeated
// work is the one in init_bitboard.
bool MagicInitialized = false;

// The squares whose occupancy can change a rook's attack set. The last square of each ray is left
// out, because the ray ends there whether it is occupied or not: for square 0 the mask holds
// squares 1 to 6 and the six squares from 8 to 48, twelve in all. The extern declarations in
// magic.h give these const tables external linkage, which a const at namespace scope would
// otherwise lack.
const bitboard magic_bb_r_mask[64] = {
    0x000101010101017E, 0x000202020202027C, 0x000404040404047A, 0x0008080808080876,
    0x001010101010106E, 0x002020202020205E, 0x004040404040403E, 0x008080808080807E,
    0x0001010101017E00, 0x0002020202027C00, 0x0004040404047A00, 0x0008080808087600,
    0x0010101010106E00, 0x0020202020205E00, 0x0040404040403E00, 0x0080808080807E00,
    0x00010101017E0100, 0x00020202027C0200, 0x00040404047A0400, 0x0008080808760800,
    0x00101010106E1000, 0x00202020205E2000, 0x00404040403E4000, 0x00808080807E8000,
    0x000101017E010100, 0x000202027C020200, 0x000404047A040400, 0x0008080876080800,
    0x001010106E101000, 0x002020205E202000, 0x004040403E404000, 0x008080807E808000,
    0x0001017E01010100, 0x0002027C02020200, 0x0004047A04040400, 0x0008087608080800,
    0x0010106E10101000, 0x0020205E20202000, 0x0040403E40404000, 0x0080807E80808000,
    0x00017E0101010100, 0x00027C0202020200, 0x00047A0404040400, 0x0008760808080800,
    0x00106E1010101000, 0x00205E2020202000, 0x00403E4040404000, 0x00807E8080808000,
    0x007E010101010100, 0x007C020202020200, 0x007A040404040400, 0x0076080808080800,
    0x006E101010101000, 0x005E202020202000, 0x003E404040404000, 0x007E808080808000,
    0x7E01010101010100, 0x7C02020202020200, 0x7A04040404040400, 0x7608080808080800,
    0x6E10101010101000, 0x5E20202020202000, 0x3E40404040404000, 0x7E80808080808000,
};
// Same rule for the diagonals. Square 0 has six relevant squares (9, 18, 27, 36, 45, 54) and
// square 27 has nine. Squares 0 and 63 share a mask but not their attack sets, so each still needs
// its own slice.
const bitboard magic_bb_b_mask[64] = {
    0x0040201008040200, 0x0000402010080400, 0x0000004020100A00, 0x0000000040221400,
    0x0000000002442800, 0x0000000204085000, 0x0000020408102000, 0x0002040810204000,
    0x0020100804020000, 0x0040201008040000, 0x00004020100A0000, 0x0000004022140000,
    0x0000000244280000, 0x0000020408500000, 0x0002040810200000, 0x0004081020400000,
    0x0010080402000200, 0x0020100804000400, 0x004020100A000A00, 0x0000402214001400,
    0x0000024428002800, 0x0002040850005000, 0x0004081020002000, 0x0008102040004000,
    0x0008040200020400, 0x0010080400040800, 0x0020100A000A1000, 0x0040221400142200,
    0x0002442800284400, 0x0004085000500800, 0x0008102000201000, 0x0010204000402000,
    0x0004020002040800, 0x0008040004081000, 0x00100A000A102000, 0x0022140014224000,
    0x0044280028440200, 0x0008500050080400, 0x0010200020100800, 0x0020400040201000,
    0x0002000204081000, 0x0004000408102000, 0x000A000A10204000, 0x0014001422400000,
    0x0028002844020000, 0x0050005008040200, 0x0020002010080400, 0x0040004020100800,
    0x0000020408102000, 0x0000040810204000, 0x00000A1020400000, 0x0000142240000000,
    0x0000284402000000, 0x0000500804020000, 0x0000201008040200, 0x0000402010080400,
    0x0002040810204000, 0x0004081020400000, 0x000A102040000000, 0x0014224000000000,
    0x0028440200000000, 0x0050080402000000, 0x0020100804020000, 0x0040201008040200,
};
// Each multiplier works only with the mask and shift of its own square. It is valid when any two
// occupancies that reach the same index also have the same attack set; changing a mask or shift
// means finding the multiplier again.
const uint64_t magic_bb_r_magics[64] = {
    0x0080001020400080, 0x0040001000200040, 0x0900200100400A10, 0x0880100008000480,
    0x4200100420080200, 0x8100020100080400, 0x0200040110886200, 0x0080002040800100,
    0x0404800084400220, 0x0000401000402000, 0x0086001081220440, 0x0408800800100280,
    0x000A001201040820, 0x8848800200840080, 0x4001000100040200, 0x0442000102105084,
    0x9080010020804100, 0x0040404000201009, 0x0000808010002009, 0x2200090021D00100,
    0x0008008008040080, 0x0004004002010040, 0x0011040008015042, 0x00000A0001768104,
    0x0000800080204009, 0x2010004140002001, 0x9800200280100080, 0x0000080080100080,
    0x0880040080080080, 0x2100040080020080, 0x0800120400900148, 0x0010040A00128541,
    0x2800804000800030, 0x1010002000400041, 0x4000200011004100, 0x0610008410800800,
    0x0400802402800800, 0xC100020080800400, 0x0002000802000401, 0x0182085882000401,
    0x0220204000808000, 0x2860100040024022, 0x0001002004110040, 0x99101042000A0020,
    0x0004080004008080, 0x0010040002008080, 0x2012004881020004, 0x8300842444820011,
    0x0088403882010200, 0x0820400080210100, 0x0110910040A00300, 0x0801100280080480,
    0x0242009008200600, 0x1002000489500200, 0x0040800200010080, 0x0091800041000080,
    0x00FFFCDDFCED714A, 0x007FFCDDFCED714A, 0x003FFFCDFFD88096, 0x7000100004200901,
    0x8002002004100802, 0x30010002084C0007, 0x0888221800813004, 0x0001FFFAABFAD1A2,
};
// The multiplication moves the relevant bits to the top of the word, and overflow beyond 64 bits
// is discarded. On square 0, blockers on 9 and 27 set bits 58 and 60 of the product's top six, so
// the shift by 58 gives index 5.
const uint64_t magic_bb_b_magics[64] = {
    0x0002020202020200, 0x0002020202020000, 0x200840851A000000, 0x04020A0201600081,
    0x00020210000804A0, 0x8C01100210802300, 0x80140A0104221010, 0x0028208200A02020,
    0x1500241990010E00, 0x8001200182020A40, 0x40004101030B0000, 0x8002041042000100,
    0x4010011041020038, 0x0000010421044000, 0x1500210808020A00, 0x8000088400880520,
    0x0405004010040100, 0x1005823210040108, 0x2708008102040011, 0x4048200404009100,
    0x0018104101400024, 0x0003000601190101, 0x8004803108491000, 0x8014241200820800,
    0x0006E080100C3040, 0x0501044A11041800, 0x9020300008004045, 0x0000404004010200,
    0x0000840005802000, 0x000400208100A000, 0x0018020104612400, 0x01004081010C0101,
    0x000202A000400800, 0x0308122280100401, 0x0002003000C60181, 0x0401200800030050,
    0x0004200200082080, 0x30808112011F0080, 0x0408720404008086, 0xE084010040802C00,
    0x1130884410004080, 0x1010490808006050, 0x0020120110000100, 0x2009004208000080,
    0x010108210040CC01, 0x82A000B108410202, 0x0809014400808C08, 0x4001880500404300,
    0x400500E210400020, 0x4200888808425001, 0x0010090080902144, 0x8000000242120410,
    0x4004106002440000, 0x2084222002022000, 0x042208220084000A, 0x5291040880920232,
    0x1000818801302208, 0x0000A90111012000, 0x0020401100880400, 0x1003001180420208,
    0x4000000020042410, 0x0004604010424084, 0x0208041050010100, 0x0002020202020200,
};

// A slice has 2 to the power of (64 - shift) entries. Square 0 has twelve mask bits and shift 52,
// hence 4096 entries; square 27 has ten and shift 54, hence 1024. Square 56 also has twelve mask
// bits, but its shift of 53 leaves only 2048 entries for 4096 occupancies.
const int magic_bb_r_shift[64] = {
    52, 53, 53, 53, 53, 53, 53, 52,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 53, 53, 53, 53, 53,
};
// Here each shift is 64 minus the number of mask bits: 58 for six bits in the corners, 55 for nine
// in the centre, giving slices of 64 and 512 entries.
const int magic_bb_b_shift[64] = {
    58, 59, 59, 59, 59, 59, 59, 58,
    59, 59, 59, 59, 59, 59, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 59, 59, 59, 59, 59, 59,
    58, 59, 59, 59, 59, 59, 59, 58,
};

// Each start is the previous start plus the previous slice's size: square 0 takes 4096 entries,
// square 1 takes 2048, so square 2 starts at 6144. A changed shift therefore moves every later
// start.
bitboard *const magic_bb_r_indices[64] = {
    magic_bb_r_db + 0, magic_bb_r_db + 4096, magic_bb_r_db + 6144, magic_bb_r_db + 8192,
    magic_bb_r_db + 10240, magic_bb_r_db + 12288, magic_bb_r_db + 14336, magic_bb_r_db + 16384,
    magic_bb_r_db + 20480, magic_bb_r_db + 22528, magic_bb_r_db + 23552, magic_bb_r_db + 24576,
    magic_bb_r_db + 25600, magic_bb_r_db + 26624, magic_bb_r_db + 27648, magic_bb_r_db + 28672,
    magic_bb_r_db + 30720, magic_bb_r_db + 32768, magic_bb_r_db + 33792, magic_bb_r_db + 34816,
    magic_bb_r_db + 35840, magic_bb_r_db + 36864, magic_bb_r_db + 37888, magic_bb_r_db + 38912,
    magic_bb_r_db + 40960, magic_bb_r_db + 43008, magic_bb_r_db + 44032, magic_bb_r_db + 45056,
    magic_bb_r_db + 46080, magic_bb_r_db + 47104, magic_bb_r_db + 48128, magic_bb_r_db + 49152,
    magic_bb_r_db + 51200, magic_bb_r_db + 53248, magic_bb_r_db + 54272, magic_bb_r_db + 55296,
    magic_bb_r_db + 56320, magic_bb_r_db + 57344, magic_bb_r_db + 58368, magic_bb_r_db + 59392,
    magic_bb_r_db + 61440, magic_bb_r_db + 63488, magic_bb_r_db + 64512, magic_bb_r_db + 65536,
    magic_bb_r_db + 66560, magic_bb_r_db + 67584, magic_bb_r_db + 68608, magic_bb_r_db + 69632,
    magic_bb_r_db + 71680, magic_bb_r_db + 73728, magic_bb_r_db + 74752, magic_bb_r_db + 75776,
    magic_bb_r_db + 76800, magic_bb_r_db + 77824, magic_bb_r_db + 78848, magic_bb_r_db + 79872,
    magic_bb_r_db + 81920, magic_bb_r_db + 83968, magic_bb_r_db + 84992, magic_bb_r_db + 86016,
    magic_bb_r_db + 88064, magic_bb_r_db + 90112, magic_bb_r_db + 92160, magic_bb_r_db + 94208,
};
// Laid out by the same running sum: square 0 has 64 entries and square 1 has 32, so square 2
// starts at 96.
bitboard *const magic_bb_b_indices[64] = {
    magic_bb_b_db + 0, magic_bb_b_db + 64, magic_bb_b_db + 96, magic_bb_b_db + 128,
    magic_bb_b_db + 160, magic_bb_b_db + 192, magic_bb_b_db + 224, magic_bb_b_db + 256,
    magic_bb_b_db + 320, magic_bb_b_db + 352, magic_bb_b_db + 384, magic_bb_b_db + 416,
    magic_bb_b_db + 448, magic_bb_b_db + 480, magic_bb_b_db + 512, magic_bb_b_db + 544,
    magic_bb_b_db + 576, magic_bb_b_db + 608, magic_bb_b_db + 640, magic_bb_b_db + 768,
    magic_bb_b_db + 896, magic_bb_b_db + 1024, magic_bb_b_db + 1152, magic_bb_b_db + 1184,
    magic_bb_b_db + 1216, magic_bb_b_db + 1248, magic_bb_b_db + 1280, magic_bb_b_db + 1408,
    magic_bb_b_db + 1920, magic_bb_b_db + 2432, magic_bb_b_db + 2560, magic_bb_b_db + 2592,
    magic_bb_b_db + 2624, magic_bb_b_db + 2656, magic_bb_b_db + 2688, magic_bb_b_db + 2816,
    magic_bb_b_db + 3328, magic_bb_b_db + 3840, magic_bb_b_db + 3968, magic_bb_b_db + 4000,
    magic_bb_b_db + 4032, magic_bb_b_db + 4064, magic_bb_b_db + 4096, magic_bb_b_db + 4224,
    magic_bb_b_db + 4352, magic_bb_b_db + 4480, magic_bb_b_db + 4608, magic_bb_b_db + 4640,
    magic_bb_b_db + 4672, magic_bb_b_db + 4704, magic_bb_b_db + 4736, magic_bb_b_db + 4768,
    magic_bb_b_db + 4800, magic_bb_b_db + 4832, magic_bb_b_db + 4864, magic_bb_b_db + 4896,
    magic_bb_b_db + 4928, magic_bb_b_db + 4992, magic_bb_b_db + 5024, magic_bb_b_db + 5056,
    magic_bb_b_db + 5088, magic_bb_b_db + 5120, magic_bb_b_db + 5152, magic_bb_b_db + 5184,
};

namespace {

// Attack set of a slider on s for occupancy occ, walking each ray square by
// square; a ray ends after its first occupied square or at the board edge.
bitboard ray_walk(int s, bitboard occ, const int (*dir)[2]) {
  bitboard a = 0;
  for (int d = 0; d < 4; d++) {
    // The walk starts one step away from s, so the slider's own square is never in the result.
    int r = s / 8 + dir[d][0], f = s % 8 + dir[d][1];
    for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += dir[d][0], f += dir[d][1]) {
      bitboard b = bitboard(1) << (r * 8 + f);
      // The square is added before the blocker test, so the first blocker belongs to the set. Its
      // colour is unknown here; a caller that wants moves must remove its own pieces.
      a |= b;
      if (occ & b) break;
    }
  }
  return a;
}

// Each pair is a rank step and a file step, the order in which ray_walk reads them. The order of
// the four directions has no effect, as their rays are merged.
constexpr int RookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Fills one database by running through every subset of each square's mask, computing the attack
// set the slow way and storing it where the lookup will search. The index formula must stay
// identical to the one in rook_attack and bishop_attack.
void fill(const bitboard *mask, const uint64_t *magic, const int *shift,
          bitboard *const *slice, const int (*dir)[2]) {
  for (int s = 0; s < 64; s++) {
    // Twelve is the largest number of bits in any mask, reached by the rook in the corners.
    int sq[12], k = 0;
    for (bitboard m = mask[s]; m; m &= m - 1) sq[k++] = std::countr_zero(m);
    // Bit i of n decides whether the i-th mask square is occupied, so n counts through all
    // subsets, the empty one included. For the bishop on square 0, n = 5 occupies squares 9 and
    // 27.
    for (unsigned n = 0; n < (1u << k); n++) {
      bitboard o = 0;
      for (int i = 0; i < k; i++)
        if (n & (1u << i)) o |= bitboard(1) << sq[i];
      // Occupancies that differ only behind the first blocker have equal attack sets and may share
      // an entry. A later write replaces an earlier one without comparison, so this relies on
      // valid multipliers.
      slice[s][(o * magic[s]) >> shift[s]] = ray_walk(s, o, dir);
    }
  }
}

}  // namespace

// Must run before the first rook_attack or bishop_attack call, including those in init_attacks.
// The two databases are independent, so their order is free, and a second call would store the
// same values again.
void init_magics() {
  fill(magic_bb_b_mask, magic_bb_b_magics, magic_bb_b_shift, magic_bb_b_indices, BishopDirs);
  fill(magic_bb_r_mask, magic_bb_r_magics, magic_bb_r_shift, magic_bb_r_indices, RookDirs);
  MagicInitialized = true;
}
