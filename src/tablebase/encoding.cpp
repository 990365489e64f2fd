#include "tablebase/encoding.h"

#include <array>
#include <utility>

namespace {

constexpr int file_of(int s) { return s & 7; }
constexpr int rank_of(int s) { return s >> 3; }
// Above the a1-h8 diagonal (positive), on it (0), below it (negative).
constexpr int off_diagonal(int s) { return rank_of(s) - file_of(s); }
// The reflection in the a1-h8 diagonal.
constexpr int flip_diagonal(int s) { return ((s >> 3) | (s << 3)) & 63; }

// C(n, k) for n up to 64 and k up to 7; 0 when k > n or n < 0.
constexpr auto Binom = [] {
  std::array<std::array<uint64_t, 65>, TB_MAX_PIECES + 1> t{};
  for (int n = 0; n <= 64; n++) {
    uint64_t c = 1;
    for (int k = 0; k <= TB_MAX_PIECES; k++) {
      t[k][n] = k <= n ? c : 0;
      c = c * uint64_t(n - k) / uint64_t(k + 1);
    }
  }
  return t;
}();
constexpr uint64_t binom(int n, int k) { return n < 0 ? 0 : Binom[k][n]; }

// The square of the a1-d1-d4 triangle that a square folds onto, by file,
// rank and diagonal reflections.
constexpr int fold_to_triangle(int s) {
  if (file_of(s) > 3) s ^= 7;
  if (rank_of(s) > 3) s ^= 56;
  if (off_diagonal(s) > 0) s = flip_diagonal(s);
  return s;
}

// The triangle's squares in the order of their numbers: the six squares off
// the diagonal first (b1 c1 d1 c2 d2 d3), then a1 b2 c3 d4.
constexpr int TriangleOrder[10] = {1, 2, 3, 10, 11, 19, 0, 9, 18, 27};

// The number of a square's place in the triangle, once folded onto it.
constexpr auto Triangle = [] {
  std::array<int, 64> t{};
  for (int s = 0; s < 64; s++)
    for (int i = 0; i < 10; i++)
      if (fold_to_triangle(s) == TriangleOrder[i]) t[s] = i;
  return t;
}();

// The 28 squares below the diagonal numbered rank by rank (b1 = 0 ... h7 =
// 27), the diagonal 28 to 35, the squares above it as their reflections.
constexpr auto Lower = [] {
  std::array<int, 64> t{};
  int n = 0;
  for (int s = 0; s < 64; s++)
    if (off_diagonal(s) < 0) t[s] = n++;
  for (int s = 0; s < 64; s++) {
    if (off_diagonal(s) == 0) t[s] = 28 + file_of(s);
    if (off_diagonal(s) > 0) t[s] = t[flip_diagonal(s)];
  }
  return t;
}();

// A square's place on the a1-h8 diagonal (0..7).
constexpr int diagonal_place(int s) { return file_of(s); }

// The two kings' number: king one on a triangle place, king two anywhere not
// next to it; with king one on the diagonal, king two below the diagonal
// first and the diagonal squares after all others (462 in all).
constexpr auto KingPair = [] {
  std::array<std::array<int, 64>, 10> t{};
  auto apart = [](int a, int b) {
    int df = file_of(a) - file_of(b), dr = rank_of(a) - rank_of(b);
    return df * df > 1 || dr * dr > 1;
  };
  int n = 0;
  for (int i = 0; i < 10; i++)
    for (int s = 0; s < 64; s++) {
      int k = TriangleOrder[i];
      bool ok = apart(k, s) && !(i >= 6 && off_diagonal(s) >= 0);
      t[i][s] = ok ? n++ : -1;
    }
  for (int i = 6; i < 10; i++)
    for (int s = 0; s < 64; s++)
      if (off_diagonal(s) == 0 && apart(TriangleOrder[i], s)) t[i][s] = n++;
  return t;
}();

// Pawn squares of the a-d files numbered file by file from the second rank
// (a2 = 0 ... d7 = 23); the e-h files as their mirror images.
constexpr int pawn_place(int s) {
  int f = file_of(s) > 3 ? 7 - file_of(s) : file_of(s);
  return f * 6 + rank_of(s) - 1;
}
constexpr int pawn_place_square(int p) { return (p % 6 + 1) * 8 + p / 6; }

// The pawn squares numbered from the seventh rank down, centre files first,
// so that a lead pawn's square is greater than every square it outranks.
constexpr int pawn_twist(int s) {
  int f = file_of(s), r = rank_of(s);
  if (r == 0 || r == 7) return 0;
  int base = f < 4 ? 47 - 12 * f : 10 + 12 * (f - 4);
  return base - 2 * (r - 1);
}

// For n lead pawns (index n - 1): the number of the first lead pawn's place
// within its file's block, and each file's block size.
struct PawnPlaces {
  std::array<std::array<uint64_t, 24>, 5> index{};
  std::array<std::array<uint64_t, 4>, 5> factor{};
};
constexpr PawnPlaces Pawn = [] {
  PawnPlaces t;
  for (int n = 0; n < 5; n++)
    for (int f = 0; f < 4; f++) {
      uint64_t s = 0;
      for (int p = 6 * f; p < 6 * f + 6; p++) {
        t.index[n][p] = s;
        s += n == 0 ? 1 : binom(pawn_twist(pawn_place_square(p)), n);
      }
      t.factor[n][f] = s;
    }
  return t;
}();

// Groups after the lead: like pieces next to each other.
void set_groups(TbEncoding *e, int num, int from) {
  for (int i = from; i < num;) {
    int j = i;
    while (j < num && e->piece[j] == e->piece[i]) j++;
    e->group[i] = uint8_t(j - i);
    i = j;
  }
}

// The number of the group of count like pieces at sq[from..]: their squares
// in rising order, numbered among the squares the pieces before them leave
// free, less skip squares below all of those (8 for pawns, which never stand
// on the first rank). Sorts the group's squares.
uint64_t group_number(int *sq, int from, int count, int skip) {
  const int end = from + count;
  for (int j = from; j < end; j++)
    for (int k = j + 1; k < end; k++)
      if (sq[j] > sq[k]) std::swap(sq[j], sq[k]);
  uint64_t s = 0;
  for (int m = from; m < end; m++) {
    int below = 0;
    for (int l = 0; l < from; l++) below += sq[m] > sq[l];
    s += binom(sq[m] - below - skip, m - from + 1);
  }
  return s;
}

// idx with the number of every group from `from` on added at its factor.
uint64_t encode_groups(const TbEncoding &e, int num, int from, int *sq, uint64_t idx) {
  for (int i = from; i < num; i += e.group[i])
    idx += group_number(sq, i, e.group[i], 0) * e.factor[i];
  return idx;
}

}  // namespace

namespace {

// The factors of the groups from `from` on, in their order, with the lead
// group's number (lead_count values) at place `order` among them and, for
// order2 below 15, the group at second_at (second_count values) at place
// order2. False when a special group's place is beyond the groups.
bool set_factors(TbEncoding *e, int num, int from, int order, uint64_t lead_count, int order2,
                 int second_at, uint64_t second_count) {
  uint64_t f = 1;
  int n = 64 - from;
  bool placed = false, placed2 = order2 >= 15;
  for (int i = from, k = 0; i < num || k == order || k == order2; k++) {
    if (k == order) {
      e->factor[0] = f;
      f *= lead_count;
      placed = true;
    } else if (k == order2) {
      e->factor[second_at] = f;
      f *= second_count;
      placed2 = true;
    } else {
      e->factor[i] = f;
      f *= binom(n, e->group[i]);
      n -= e->group[i];
      i += e->group[i];
    }
  }
  e->size = f;
  return placed && placed2;
}

}  // namespace

bool setup_piece_encoding(TbEncoding *e, int num, int lead, int order) {
  for (int i = 0; i < TB_MAX_PIECES; i++) e->group[i] = 0, e->factor[i] = 0;
  e->group[0] = uint8_t(lead);
  set_groups(e, num, lead);
  return set_factors(e, num, lead, order, lead == 3 ? 31332 : 462, 15, 0, 0);
}

bool setup_pawn_encoding(TbEncoding *e, int num, int lead_pawns, int other_pawns, int order,
                         int order2, int file) {
  for (int i = 0; i < TB_MAX_PIECES; i++) e->group[i] = 0, e->factor[i] = 0;
  if (lead_pawns < 1 || lead_pawns > 5 || lead_pawns + other_pawns > num) return false;
  e->group[0] = uint8_t(lead_pawns);
  if (other_pawns) e->group[lead_pawns] = uint8_t(other_pawns);
  set_groups(e, num, lead_pawns + other_pawns);
  // The other colour's pawns count among the placed squares only when their
  // group has a place of its own in the order.
  int from = lead_pawns + (order2 < 15 ? other_pawns : 0);
  return set_factors(e, num, from, order, Pawn.factor[lead_pawns - 1][file], order2, lead_pawns,
                     binom(48 - lead_pawns, other_pawns));
}

uint64_t encode_pieces(const TbEncoding &e, int num, int lead, int *sq) {
  // Bring the first piece into the a1-d1-d4 triangle; on the diagonal, the
  // first of the lead pieces off it decides the diagonal reflection.
  if (sq[0] & 4)
    for (int i = 0; i < num; i++) sq[i] ^= 7;
  if (sq[0] & 32)
    for (int i = 0; i < num; i++) sq[i] ^= 56;
  int i = 0;
  while (i < num - 1 && off_diagonal(sq[i]) == 0) i++;
  if (i < lead && off_diagonal(sq[i]) > 0)
    for (int j = 0; j < num; j++) sq[j] = flip_diagonal(sq[j]);

  uint64_t idx;
  if (lead == 3) {
    int a = sq[1] > sq[0];
    int b = (sq[2] > sq[0]) + (sq[2] > sq[1]);
    if (off_diagonal(sq[0]))
      idx = uint64_t(Triangle[sq[0]]) * 63 * 62 + (sq[1] - a) * 62 + (sq[2] - b);
    else if (off_diagonal(sq[1]))
      idx = 6 * 63 * 62 + diagonal_place(sq[0]) * 28 * 62 + Lower[sq[1]] * 62 + sq[2] - b;
    else if (off_diagonal(sq[2]))
      idx = 6 * 63 * 62 + 4 * 28 * 62 + diagonal_place(sq[0]) * 7 * 28 +
            (diagonal_place(sq[1]) - a) * 28 + Lower[sq[2]];
    else
      idx = 6 * 63 * 62 + 4 * 28 * 62 + 4 * 7 * 28 + diagonal_place(sq[0]) * 7 * 6 +
            (diagonal_place(sq[1]) - a) * 6 + (diagonal_place(sq[2]) - b);
  } else {
    idx = uint64_t(KingPair[Triangle[sq[0]]][sq[1]]);
  }
  return encode_groups(e, num, lead, sq, idx * e.factor[0]);
}

int pawn_file(int *sq, int lead_pawns) {
  for (int i = 1; i < lead_pawns; i++)
    if (pawn_place(sq[0]) > pawn_place(sq[i])) std::swap(sq[0], sq[i]);
  int f = file_of(sq[0]);
  return f > 3 ? 7 - f : f;
}

uint64_t encode_pawns(const TbEncoding &e, int num, int lead_pawns, int other_pawns, int *sq) {
  if (sq[0] & 4)
    for (int i = 0; i < num; i++) sq[i] ^= 7;
  // The other lead pawns, highest twisted number first.
  for (int i = 1; i < lead_pawns; i++)
    for (int j = i + 1; j < lead_pawns; j++)
      if (pawn_twist(sq[i]) < pawn_twist(sq[j])) std::swap(sq[i], sq[j]);
  int t = lead_pawns - 1;
  uint64_t idx = Pawn.index[t][pawn_place(sq[0])];
  for (int i = t; i > 0; i--) idx += binom(pawn_twist(sq[i]), t - i + 1);
  idx *= e.factor[0];

  if (other_pawns) idx += group_number(sq, lead_pawns, other_pawns, 8) * e.factor[lead_pawns];
  return encode_groups(e, num, lead_pawns + other_pawns, sq, idx);
}
