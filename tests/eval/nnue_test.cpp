// The learned evaluation: accumulators kept up to date move by move equal
// those built from the board, the engine's value equals the format's
// arithmetic done here from the weights, every kernel equals the plain one,
// and a position and its mirror get the same value.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "eval/nnue.h"
#include "eval/nnue_file.h"
#include "eval/nnue_kernels.h"
#include "eval_support.h"
#include "movegen/movegen.h"
#include "support/random_net.h"

namespace {

Board Game;   // the playout board
Board Twin;   // its mirror

std::unique_ptr<NnueNet> make_net(const NnueFileSpec &spec) {
  const std::vector<uint8_t> bytes = nnue_encode(spec);
  std::string why;
  auto net = nnue_parse(bytes.data(), bytes.size(), &why);
  EXPECT_TRUE(net) << why;
  return net;
}

// The value docs/network.md defines, computed from the weights directly (0
// for a draw of the king-and-pawn bitbase).
int reference_value(const NnueFileSpec &n, const Board *b) {
  if (is_drawish(b) == 2) return 0;
  const int h = n.hidden;
  std::vector<int> acc[2];
  for (int v = 0; v < 2; v++) {
    acc[v].assign(n.ft_bias.begin(), n.ft_bias.end());
    // Version 2: the view's own king on the e-h files (as the view sees
    // the board) mirrors it, and its square on the a-d half picks the block.
    int block = 0, flip = 0;
    if (n.version == 2) {
      const int ks = v == 0 ? b->king_pos[v] : b->king_pos[v] ^ 56;
      flip = ks % 8 >= 4 ? 7 : 0;
      block = n.king_map[4 * (ks / 8) + (ks % 8 ^ flip)];
    }
    for (int sq = 0; sq < 64; sq++) {
      const int k = b->piece_on[sq];
      if (k == NO_PIECE) continue;
      const int c = (b->all_bb[WHITE] >> sq) & 1 ? WHITE : BLACK;
      const int f = 768 * block + (c == v ? 0 : 384) + 64 * k + ((v == 0 ? sq : sq ^ 56) ^ flip);
      for (int i = 0; i < h; i++) acc[v][i] += n.ft_weight[size_t(f) * h + i];
    }
  }
  const int pieces = std::popcount(b->all_bb[WHITE] | b->all_bb[BLACK]);
  const int bucket = std::min((pieces - 2) * n.buckets / 31, n.buckets - 1);
  const int16_t *w = n.out_weight.data() + size_t(bucket) * 2 * h;
  int64_t sum = 0;
  for (int side = 0; side < 2; side++)
    for (int i = 0; i < h; i++) {
      int64_t a = std::clamp(acc[b->turn ^ side][i], 0, n.qa);
      if (n.activation == 1) a *= a;
      sum += a * w[side * h + i];
    }
  const int64_t raw = (n.activation == 1 ? sum / n.qa : sum) + n.out_bias[size_t(bucket)];
  return int(std::clamp<int64_t>(raw * n.scale / (int64_t(n.qa) * n.qb), -NNUE_MAX_EVAL, NNUE_MAX_EVAL));
}

// The position mirrored left to right (a file becomes h, ...), without its
// castling rights, which the mirror would not keep.
std::string left_right_fen(const std::string &fen) {
  std::string board = fen.substr(0, fen.find(' ')), out, rank;
  board += '/';
  for (char ch : board) {
    if (ch != '/') {
      rank += ch >= '1' && ch <= '8' ? std::string(size_t(ch - '0'), '1') : std::string(1, ch);
      continue;
    }
    std::reverse(rank.begin(), rank.end());
    out += rank + '/';
    rank.clear();
  }
  out.pop_back();
  const size_t turn = fen.find(' ') + 1, rights = fen.find(' ', turn) + 1, ep = fen.find(' ', rights) + 1;
  const size_t end = std::min(fen.find(' ', ep), fen.size());
  std::string square = fen.substr(ep, end - ep);
  if (square != "-") square[0] = char('a' + 'h' - square[0]);
  return out + " " + fen.substr(turn, 1) + " - " + square + fen.substr(end);
}

// What a random walk must have played at least once.
enum Seen { CastleKingSide, CastleQueenSide, Castle960, Castle960Overlap, EnPassant, PromoteN, PromoteB,
            PromoteR, PromoteQ, PromoteCapture, Capture, NullMove, Undo, KingNewBucket, KingCrossesMirror,
            SeenKinds };

// A Chess960 castling whose king or rook lands where one of the two stood.
bool castling_overlaps(move m) {
  const int r = castle_right(m.fsq >= A8 ? BLACK : WHITE, m.tsq < m.fsq);
  const int kto = castle_king_to(r), rto = castle_rook_to(r);
  return kto == m.fsq || kto == m.tsq || rto == m.fsq || rto == m.tsq;
}

struct WalkStart {
  const char *fen;
  bool chess960;
};

// Positions rich in castling (both ways, both colours, Chess960 swaps),
// en passant and promotions with and without a capture.
constexpr WalkStart Starts[] = {
    {"r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/1PPBBPPP/R3K2R w KQkq - 0 1", false},
    {"r3k2r/1p4p1/8/2pP4/4Pp2/8/1P4Pp/R3K2R w KQkq c6 0 1", false},
    {"2rk3r/pPp4p/8/8/8/8/PpP4P/2RK3R w HChc - 0 1", true},
    {"r5kr/p6p/8/8/8/8/P6P/R5KR b HAha - 0 1", true},
};

// A random walk of plays, null moves and take-backs from each start,
// longer than the slots, the accumulator checked against one built from
// the board at most steps (not all: chains of several moves get applied).
void walk_and_check(const NnueNet &net, uint64_t seed, bool seen[SeenKinds], int *checked) {
  std::mt19937_64 rng(seed);
  NnueStack stack;
  std::vector<int16_t> fresh(size_t(2 * net.hidden));
  for (const WalkStart &s : Starts) {
    ASSERT_TRUE(load_fen(&Game, s.fen, s.chess960)) << s.fen;
    int played = 0;
    bool last_null = false;
    for (int step = 0; step < 700 && game_ply(&Game) < GAME_STACK - 2; step++) {
      move list[MAX_MOVES];
      const int n = int(gen_moves(&Game, list) - list);
      const unsigned roll = unsigned(rng() % 100);
      if (played > 0 && (n == 0 || roll < 20)) {
        undo(&Game);
        played--;
        seen[Undo] = true;
      } else if (n == 0) {
        break;
      } else if (roll < 28 && !Game.st->checkers && !last_null) {
        play(&Game, NoMove);
        played++;
        seen[NullMove] = true;
      } else {
        // Half the time a special move when there is one.
        std::vector<move> special;
        for (int i = 0; i < n; i++)
          if (is_castling(&Game, list[i]) || list[i].ep || list[i].promotion != NO_PIECE) special.push_back(list[i]);
        const move m = !special.empty() && rng() % 2 ? special[rng() % special.size()] : list[rng() % n];
        if (is_castling(&Game, m)) seen[s.chess960 ? Castle960 : m.tsq > m.fsq ? CastleKingSide : CastleQueenSide] = true;
        if (is_castling(&Game, m) && s.chess960 && castling_overlaps(m)) seen[Castle960Overlap] = true;
        if (m.ep) seen[EnPassant] = true;
        if (m.promotion != NO_PIECE) seen[PromoteN + m.promotion - KNIGHT] = true;
        if (m.promotion != NO_PIECE && Game.piece_on[m.tsq] != NO_PIECE) seen[PromoteCapture] = true;
        if (Game.piece_on[m.tsq] != NO_PIECE && !is_castling(&Game, m)) seen[Capture] = true;
        const int us = Game.turn, king_before = Game.king_pos[us];
        play(&Game, m);
        if (net.king_buckets) {
          const int o = nnue_orientation(net.king_map, us, king_before);
          const int now = nnue_orientation(net.king_map, us, Game.king_pos[us]);
          if (o >> 1 != now >> 1) seen[KingNewBucket] = true;
          if ((o ^ now) & 1) seen[KingCrossesMirror] = true;
        }
        played++;
      }
      last_null = Game.st->last_move == NoMove && played > 0;
      if (rng() % 3 == 0) continue;
      const int16_t *acc = nnue_accumulator(&stack, &Game, net);
      nnue_fresh_accumulator(&Game, net, fresh.data());
      char fen[82];
      write_fen(&Game, fen);
      ASSERT_TRUE(std::equal(fresh.begin(), fresh.end(), acc)) << "step " << step << ": " << fen;
      ++*checked;
    }
  }
}

// A king layout of five buckets (not one the trainer names): the wing and
// the rank of the king, for the 384 accumulators of the table below.
constexpr NnueKingLayout FiveBuckets = {
    "five", 5, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}};

// Networks of several widths and king layouts in turn on the same stacks
// (a stack never mixes them): without king buckets, then with one mirrored
// bucket and with 4, 5 and 8, up to the widths the format allows them.
TEST(Nnue, IncrementalAccumulatorsEqualFreshOnesOverRandomWalks) {
  init_eval_tables();
  struct Case {
    int hidden, buckets, activation;
    const NnueKingLayout *kings;
  };
  const Case cases[] = {{64, 4, 0, nullptr},
                        {32, 8, 1, nullptr},
                        {32, 8, 1, nnue_king_layout("1")},
                        {64, 2, 0, nnue_king_layout("4")},
                        {256, 8, 1, nnue_king_layout("8")},
                        {384, 8, 1, &FiveBuckets},
                        {512, 8, 1, nnue_king_layout("4")}};
  std::vector<std::unique_ptr<NnueNet>> nets;
  for (const Case &c : cases)
    nets.push_back(make_net(qf_test::random_net(uint64_t(nets.size() + 1), c.hidden, c.buckets, c.activation, c.kings)));
  bool seen[SeenKinds] = {};
  int checked = 0;
  for (uint64_t seed = 0; seed < 2 * nets.size(); seed++) walk_and_check(*nets[seed % nets.size()], seed, seen, &checked);
  for (int k = 0; k < SeenKinds; k++) EXPECT_TRUE(seen[k]) << "never played kind " << k;
  EXPECT_GT(checked, 3000);
}

// The writer's bucketed file read back: the header's fields and map, and
// every weight where the format puts it.
TEST(Nnue, BucketedFileRoundTrips) {
  const NnueFileSpec spec = qf_test::random_net(9, 64, 3, 1, nnue_king_layout("8"));
  const std::vector<uint8_t> bytes = nnue_encode(spec);
  ASSERT_EQ(bytes.size(), nnue_file_bytes(64, 3, 8));
  const auto net = make_net(spec);
  ASSERT_TRUE(net);
  EXPECT_EQ(net->king_buckets, 8);
  EXPECT_TRUE(std::equal(spec.king_map, spec.king_map + 32, net->king_map));
  EXPECT_TRUE(std::equal(spec.ft_weight.begin(), spec.ft_weight.end(), net->ft_weight));
  EXPECT_TRUE(std::equal(spec.ft_bias.begin(), spec.ft_bias.end(), net->ft_bias));
  EXPECT_TRUE(std::equal(spec.out_weight.begin(), spec.out_weight.end(), net->out_weight));
  EXPECT_TRUE(std::equal(spec.out_bias.begin(), spec.out_bias.end(), net->out_bias));
}

// Random playouts: the engine's value is the format's, for both
// activations, several bucket counts and king layouts, and the colour
// mirror's is the same (and the left-right mirror's, with king buckets).
TEST(Nnue, ValueIsTheFormatsArithmeticAndTheMirrorsValue) {
  init_eval_tables();
  struct Case {
    int hidden, buckets, activation;
    const NnueKingLayout *kings;
  };
  for (const Case &c : {Case{32, 1, 0, nullptr}, Case{64, 8, 0, nullptr}, Case{96, 3, 1, nullptr},
                        Case{32, 8, 1, nullptr}, Case{64, 8, 1, nnue_king_layout("8")},
                        Case{96, 1, 0, nnue_king_layout("4")}, Case{32, 8, 1, &FiveBuckets}}) {
    const NnueFileSpec spec =
        qf_test::random_net(uint64_t(c.hidden * 10 + c.buckets), c.hidden, c.buckets, c.activation, c.kings);
    const auto net = make_net(spec);
    NnueStack stack, twin_stack;
    std::mt19937 rng(c.hidden + c.buckets);
    int nonzero = 0;
    for (int game = 0; game < 6; game++) {
      ASSERT_TRUE(load_fen(&Game, StartFen));
      for (int ply = 0; ply < 200; ply++) {
        move list[MAX_MOVES];
        const int n = int(gen_moves(&Game, list) - list);
        if (n == 0) break;
        play(&Game, list[rng() % n]);
        const int v = nnue_evaluate(&stack, &Game, *net);
        ASSERT_EQ(v, reference_value(spec, &Game));
        if (ply % 5) continue;
        char fen[82];
        write_fen(&Game, fen);
        ASSERT_TRUE(load_fen(&Twin, mirror_fen(fen).c_str()));
        ASSERT_EQ(nnue_evaluate(&twin_stack, &Twin, *net), v) << fen;
        nonzero += v != 0;
        if (!c.kings) continue;
        // Mirrored left to right, a king-bucketed network sees the same inputs.
        ASSERT_TRUE(load_fen(&Twin, left_right_fen(fen).c_str())) << left_right_fen(fen);
        ASSERT_EQ(nnue_evaluate(&twin_stack, &Twin, *net), v) << fen;
      }
    }
    EXPECT_GT(nonzero, 50) << "values that say nothing";
  }
}

// Every kernel of this build and processor against the plain ones, on
// random values and on the extremes the bounds allow: sums that wrap in
// int16, activations all at QA with the largest output weights.
TEST(Nnue, EveryKernelGivesThePlainIntegers) {
  std::mt19937 rng(7);
  auto any16 = [&rng] { return int16_t(int(rng() % 65536) - 32768); };
  const NnueKernels *const *list = nnue_kernel_list();
  for (int k = 0; k < nnue_kernels_available(); k++) {
    const NnueKernels &kern = *list[k];
    SCOPED_TRACE(kern.name);
    for (int h : {32, 64, 256, 1024}) {
      const size_t hs = static_cast<size_t>(h);
      std::vector<int16_t> in(hs), rows(8 * hs), out(hs), plain(hs);
      for (auto &x : in) x = any16();
      for (auto &x : rows) x = any16();
      const int16_t *r[8];
      for (int i = 0; i < 8; i++) r[i] = rows.data() + size_t(i) * h;
      for (int adds = 0; adds <= 4; adds++)
        for (int subs = 0; subs <= 4; subs++) {
          kern.update(out.data(), in.data(), r, adds, r + 4, subs, h);
          PlainKernels.update(plain.data(), in.data(), r, adds, r + 4, subs, h);
          ASSERT_EQ(out, plain) << h << " " << adds << " " << subs;
        }
      for (int qa : {1, 127, 255}) {
        // Output weights as large as the sum bound lets them be.
        const int64_t most_clipped = std::min<int64_t>(32767, ((int64_t(1) << 31) - 1) / qa / (2 * h));
        const int64_t most_squared = std::min<int64_t>(127, ((int64_t(1) << 31) - 1) / (qa * qa) / (2 * h));
        for (int trial = 0; trial < 4; trial++) {
          std::vector<int16_t> us(hs), them(hs), wc(2 * hs), ws(2 * hs);
          for (int i = 0; i < h; i++) {
            us[size_t(i)] = trial == 0 ? int16_t(32767) : any16();
            them[size_t(i)] = trial == 0 ? int16_t(qa) : trial == 1 ? int16_t(-32768) : any16();
          }
          for (int i = 0; i < 2 * h; i++) {
            const int sign = trial == 0 ? 1 : rng() % 2 ? 1 : -1;
            wc[size_t(i)] = int16_t(sign * (trial < 2 ? most_clipped : int64_t(rng() % (most_clipped + 1))));
            ws[size_t(i)] = int16_t(sign * (trial < 2 ? most_squared : int64_t(rng() % (most_squared + 1))));
          }
          ASSERT_EQ(kern.clipped(us.data(), them.data(), wc.data(), h, qa),
                    PlainKernels.clipped(us.data(), them.data(), wc.data(), h, qa));
          ASSERT_EQ(kern.squared(us.data(), them.data(), ws.data(), h, qa),
                    PlainKernels.squared(us.data(), them.data(), ws.data(), h, qa));
        }
      }
    }
  }
}

// The built-in network is a good file of the format.
TEST(Nnue, BuiltInNetworkIsAccepted) {
  std::string why;
  const auto net = nnue_parse(NnueDefaultBytes, NnueDefaultSize, &why);
  ASSERT_TRUE(net) << why;
  EXPECT_EQ(NnueDefaultSize, nnue_file_bytes(size_t(net->hidden), size_t(net->buckets)));
}

}  // namespace
