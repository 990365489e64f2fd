// The evaluation driver: drawish endings, the sum of the terms, the blend of
// opening and endgame by the remaining piece material, and the report.
#include "eval/eval.h"

#include <cstdlib>
#include <iterator>
#include <utility>

#include "core/io.h"
#include "eval/kpk.h"

namespace {

// Both sides' full opening piece material: two knights, two bishops, two
// rooks and a queen each.
constexpr float FULL_PHASE = 7120.0f;

// Penalty of a hanging piece by kind, [0] opening and [1] endgame: a 32nd
// of its value plus a fixed part.
struct HangingTable {
  int v[2][7];
};
constexpr HangingTable make_hanging_table() {
  HangingTable t{};
  for (int k = PAWN; k <= NO_PIECE; k++) {
    t.v[0][k] = Material[0][k] / 32 + 5;
    t.v[1][k] = Material[1][k] / 32 + 10;
  }
  return t;
}
constexpr HangingTable HangingPenalty = make_hanging_table();

// Material and placement from the running sums, or just the kings' placement
// in a drawish ending without pawns; added, like every term, into *score.
void eval_material(const Board *b, int drawish, PhaseScore *score) {
  for (int c = WHITE; c <= BLACK; c++) {
    if (drawish == 1) {
      int i = psq_index(c, b->king_pos[c]);
      score->op[c] += int16_t(PSQTable[0][KING][i]);
      score->eg[c] += int16_t(PSQTable[1][KING][i]);
    } else {
      int pair = count_bit(b->piece_bb[c][BISHOP]) > 1 ? 50 : 0;
      score->op[c] += int16_t(b->st->psq[c][0] + pair);
      score->eg[c] += int16_t(b->st->psq[c][1] + pair);
    }
  }
}

// Single-precision blend for the side to move, truncated toward zero.
int blend(const Board *b, const PhaseScore &s) {
  const int us = b->turn, them = us ^ 1;
  float phase = float(b->st->piece_psq[WHITE] + b->st->piece_psq[BLACK]) / FULL_PHASE;
  float w_op, w_eg;
  if (phase < 0.0f) {
    w_op = 0.0f;
    w_eg = 1.0f;
  } else if (phase > 1.0f) {
    w_op = 1.0f;
    w_eg = 0.0f;
  } else {
    w_eg = 1.0f - phase;
    w_op = 1.0f - w_eg;
  }
  // Separate statements: each product is rounded to float before the sum,
  // never fused into one multiply-add.
  const float op = w_op * float(s.op[us] - s.op[them]);
  const float eg = w_eg * float(s.eg[us] - s.eg[them]);
  const float v = op + eg;
  return int(v);
}

void add(PhaseScore *to, const PhaseScore &from) {
  for (int c = WHITE; c <= BLACK; c++) {
    to->op[c] += from.op[c];
    to->eg[c] += from.eg[c];
  }
}

void add_tempo(const Board *b, PhaseScore *s) {
  s->op[b->turn] += 9;
  s->eg[b->turn] += 4;
}

void print_line(const char *name, const PhaseScore &s) {
  my_send("%s = W(%d, %d) B(%d, %d)\n", name, s.op[WHITE], s.eg[WHITE], s.op[BLACK], s.eg[BLACK]);
}

}  // namespace

int is_drawish(const Board *b) {
  const bitboard pawns = b->piece_bb[WHITE][PAWN] | b->piece_bb[BLACK][PAWN];
  if (pawns) {
    if (pawns & (pawns - 1)) return 0;
    if (count_bit(b->st->occ) > 3) return 0;
    // King and pawn against king: look it up as a white pawn on files a-d.
    const int s = (b->piece_bb[WHITE][PAWN]) ? WHITE : BLACK;
    int w = b->king_pos[s], k = b->king_pos[s ^ 1], p = first_bit(pawns);
    const int m = b->turn == s ? 0 : 1;
    if (s == BLACK) w ^= 56, k ^= 56, p ^= 56;
    if ((p & 7) > 3) w ^= 7, k ^= 7, p ^= 7;
    return probe_kpk(w, p, k, m) ? 0 : 2;
  }

  int n[2], r[2], q[2], minors[2];
  for (int c = WHITE; c <= BLACK; c++) {
    n[c] = count_bit(b->piece_bb[c][KNIGHT]);
    r[c] = count_bit(b->piece_bb[c][ROOK]);
    q[c] = count_bit(b->piece_bb[c][QUEEN]);
    minors[c] = n[c] + count_bit(b->piece_bb[c][BISHOP]);
  }
  const int mw = minors[WHITE], mb = minors[BLACK];
  if (q[WHITE] == q[BLACK] && r[WHITE] == r[BLACK] && q[WHITE] + r[WHITE] <= 1)
    return (abs(mw - mb) <= 1 || (n[WHITE] == 2 && mb <= 2) || (n[BLACK] == 2 && mw <= 2)) ? 1 : 0;
  if (q[WHITE] == q[BLACK] && ((r[WHITE] == r[BLACK] + 1 && (mb - mw == 1 || mb - mw == 2)) ||
                               (r[BLACK] == r[WHITE] + 1 && (mw - mb == 1 || mw - mb == 2))))
    return 1;
  if (q[WHITE] == q[BLACK] + 1 && r[BLACK] == r[WHITE] + 2 && mw == mb) return 1;
  if (q[BLACK] == q[WHITE] + 1 && r[WHITE] == r[BLACK] + 2 && mw == mb) return 1;
  return 0;
}

void eval_hanging(const Board *b, PhaseScore *score) {
  const GameInfo *st = b->st;
  for (int us = WHITE; us <= BLACK; us++) {
    const int them = us ^ 1;
    const bitboard pawns = b->piece_bb[us][PAWN];
    // Pieces attacked and not held by a pawn (or hit by one); pawns attacked
    // and defended by nothing.
    const bitboard weak_pieces = b->all_bb[us] & ~pawns &
                                 (~st->attacks[us][PAWN] | st->attacks[them][PAWN]);
    const bitboard weak_pawns = pawns & ~st->attacks[us][NO_PIECE];
    for (bitboard h = st->attacks[them][NO_PIECE] & (weak_pieces | weak_pawns); h;) {
      int k = b->piece_on[next_bit(&h)];
      score->op[us] -= HangingPenalty.v[0][k];
      score->eg[us] -= HangingPenalty.v[1][k];
    }
  }
}

namespace {

// One term of the evaluation: the name the report gives it, the largest
// is_drawish result it still runs at (pawns and pieces are left out of every
// drawish ending, material of the KPK draw), and what it adds.
struct EvalTerm {
  const char *name;
  int max_drawish;
  void (*add)(const Board *b, int drawish, PawnTable *pawns, PhaseScore *s);
};

// The terms in the report's order. Every term only adds into its score, in
// 16 bits, so the sum is the same in any order: calc_eval takes them in this
// one too. Adding a term is adding a row.
constexpr EvalTerm Terms[] = {
    {"material", 1, [](const Board *b, int d, PawnTable *, PhaseScore *s) { eval_material(b, d, s); }},
    {"mobility", 2, [](const Board *b, int, PawnTable *, PhaseScore *s) { eval_mobility(b, s); }},
    {"pieces", 0, [](const Board *b, int, PawnTable *, PhaseScore *s) { eval_pieces(b, s); }},
    {"pawns", 0, [](const Board *b, int, PawnTable *p, PhaseScore *s) { eval_pawns(b, p, s); }},
    {"hanging", 2, [](const Board *b, int, PawnTable *, PhaseScore *s) { eval_hanging(b, s); }},
    {"safety", 2, [](const Board *b, int, PawnTable *, PhaseScore *s) { eval_safety(b, s); }},
};
constexpr int TERMS = int(std::size(Terms));

// The terms that run at drawish result d, added into *s. Unrolled at compile
// time, so each term is a direct call on the search's hottest path.
template <size_t... I>
void add_terms(const Board *b, int d, PawnTable *pawns, PhaseScore *s, std::index_sequence<I...>) {
  ((d <= Terms[I].max_drawish ? Terms[I].add(b, d, pawns, s) : void()), ...);
}

}  // namespace

int calc_eval(const Board *b, PawnTable *pawns) {
  PhaseScore s{};
  const int d = is_drawish(b);
  if (d == 2) return 0;
  add_terms(b, d, pawns, &s, std::make_index_sequence<TERMS>());
  add_tempo(b, &s);
  return blend(b, s);
}

// The same terms one by one, each into a score of its own; at a KPK draw the
// terms that still run make the "=> eval" line, where calc_eval says 0.
void print_eval(const Board *b, PawnTable *pawn_table) {
  const int d = is_drawish(b);
  PhaseScore term[TERMS] = {}, total{};
  for (int i = 0; i < TERMS; i++) {
    if (d <= Terms[i].max_drawish) Terms[i].add(b, d, pawn_table, &term[i]);
    add(&total, term[i]);
  }
  add_tempo(b, &total);

  if (d == 2) my_send("draw recognized\n");
  for (int i = 0; i < TERMS; i++) print_line(Terms[i].name, term[i]);
  print_line("total", total);
  my_send("=> eval: %d\n", blend(b, total));
}

void init_tables() {
  init_bitboard();
  init_zobrist();
  if (!KPKInitialized) init_kpk();
  init_eval();
}
