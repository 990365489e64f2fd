// Piece placement (rook files, shut-in rooks, the seventh rank, outposts,
// trapped minors) and mobility.
#include "bitboard/magic.h"
#include "eval/eval.h"

namespace {

constexpr bitboard OutPostZone[2] = {0x00003C3C3C000000ULL, 0x0000003C3C3C0000ULL};
constexpr bitboard KnightTrap[2] = {0x8100000000000000ULL, 0x0000000000000081ULL};
constexpr bitboard BishopTrap[2] = {0x0081000000000000ULL, 0x0000000000008100ULL};

// Value of one reachable square beyond the norm, [opening/endgame][kind].
constexpr int mob_unit[2][6] = {
    {0, 4, 5, 2, 1, 0},
    {0, 4, 5, 4, 2, 0},
};

void pieces_of(const Board *b, PhaseScore *score, int us) {
  const int them = us ^ 1;
  const GameInfo *st = b->st;
  const bitboard own_pawns = b->piece_bb[us][PAWN], enemy_pawns = b->piece_bb[them][PAWN];
  const bitboard rooks = b->piece_bb[us][ROOK], queens = b->piece_bb[us][QUEEN];
  int16_t &op = score->op[us], &eg = score->eg[us];

  // Rooks on files without own pawns; more when the enemy king is there too.
  bitboard free_file_rooks = 0;
  for (bitboard r = rooks; r;) {
    int s = next_bit(&r), f = s & 7;
    if (own_pawns & File[f]) continue;
    free_file_rooks |= Bit[s];
    int k = (b->king_pos[them] & 7) == f;
    if (enemy_pawns & File[f]) {
      op += 8 + 4 * k;
      eg += 4 + 2 * k;
    } else {
      op += 16 + 8 * k;
      eg += 8 + 4 * k;
    }
  }

  // A rook stuck on the back rank beside an uncastled king that left the e-file.
  const int ks = b->king_pos[us], kf = ks & 7;
  const bitboard back = Rank[us == WHITE ? 0 : 7];
  if ((back & Bit[ks]) && kf != 4) {
    // Back-rank squares from the king to the corner on its side, its own included.
    bitboard row = kf < 4 ? (2u << kf) - 1 : 0xFFu & ~((1u << kf) - 1);
    bitboard area = row << (us == WHITE ? 0 : 56);
    if (rooks & area) op -= (rooks & area & free_file_rooks) ? 15 : 30;
  }

  const bitboard seventh = PInitialRank[them];
  if (((rooks | queens) & seventh) &&
      ((PPromotionRank[us] & Bit[b->king_pos[them]]) || (enemy_pawns & seventh))) {
    int n = count_bit(rooks & seventh), m = count_bit(queens & seventh);
    op += 20 * n + 10 * m;
    eg += 40 * n + 20 * m;
  }

  const bitboard safe_zone = OutPostZone[us] & ~st->attacks[them][PAWN];
  const bitboard knights = b->piece_bb[us][KNIGHT], bishops = b->piece_bb[us][BISHOP];
  bitboard k = knights & safe_zone;
  int v = 2 * count_bit(k) + 3 * count_bit(k & st->attacks[us][PAWN]);
  op += v;
  eg += v;
  k = bishops & safe_zone;
  v = count_bit(k) + 2 * count_bit(k & st->attacks[us][PAWN]);
  op += v;
  eg += v;

  for (bitboard t = knights & KnightTrap[us]; t;) {
    int s = next_bit(&t);
    if (!(NAttacks[s] & ~st->attacks[them][NO_PIECE])) op -= 100;
  }
  // A bishop on a7 (h7) shut in by a defended pawn on b6 (g6).
  for (bitboard t = bishops & BishopTrap[us]; t;) {
    int s = next_bit(&t);
    if (PAttacks[them][s] & enemy_pawns & st->attacks[them][NO_PIECE]) op -= 100;
  }
}

// Inlined into both calls: cheaper than one shared out-of-line copy.
[[gnu::always_inline]] inline void mobility_of(const Board *b, PhaseScore *score, int us) {
  const int them = us ^ 1;
  const GameInfo *st = b->st;
  const bitboard targets = ~(b->piece_bb[us][PAWN] | st->attacks[them][PAWN]);
  const bitboard rooks = b->piece_bb[us][ROOK], bishops = b->piece_bb[us][BISHOP];
  const bitboard queens = b->piece_bb[us][QUEEN];
  // Rook moves look through own rooks, bishop moves through own bishops.
  const bitboard rook_occ = st->occ & ~rooks, bishop_occ = st->occ & ~bishops;

  // Squares beyond the norm, summed by kind; the queen's rook-like and
  // bishop-like moves count against the rook's and the bishop's norm.
  int n_knight = 0, n_bishop = 0, n_rook = 0, n_queen = 0;
  for (bitboard p = b->piece_bb[us][KNIGHT]; p;)
    n_knight += count_bit_max15(NAttacks[next_bit(&p)] & targets) - 3;
  for (bitboard p = bishops; p;)
    n_bishop += count_bit_max15(bishop_attack(next_bit(&p), bishop_occ) & targets) - 4;
  for (bitboard p = rooks; p;)
    n_rook += count_bit_max15(rook_attack(next_bit(&p), rook_occ) & targets) - 5;
  for (bitboard p = queens; p;) {
    int s = next_bit(&p);
    n_queen += count_bit_max15(rook_attack(s, rook_occ) & targets) - 5 +
               count_bit_max15(bishop_attack(s, bishop_occ) & targets) - 4;
  }
  // The sums wrap like the 16-bit scores, so adding them at once gives the
  // same scores as adding piece by piece.
  for (int phase = 0; phase < 2; phase++) {
    int16_t &v = phase == 0 ? score->op[us] : score->eg[us];
    v += mob_unit[phase][KNIGHT] * n_knight + mob_unit[phase][BISHOP] * n_bishop +
         mob_unit[phase][ROOK] * n_rook + mob_unit[phase][QUEEN] * n_queen;
  }
}

}  // namespace

void eval_pieces(const Board *b, PhaseScore *score) {
  pieces_of(b, score, WHITE);
  pieces_of(b, score, BLACK);
}

void eval_mobility(const Board *b, PhaseScore *score) {
  mobility_of(b, score, WHITE);
  mobility_of(b, score, BLACK);
}
