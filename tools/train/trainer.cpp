#include "trainer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "eval/nnue.h"
#include "eval/nnue_writer.h"

TrainInputs record_inputs(const DataRecord &r, int buckets, const NnueKingLayout *kings) {
  TrainInputs in;
  int piece_at[64], turn = 0;
  if (!read_record(r, piece_at, &turn)) return in;
  // Each view's orientation by its own king (0 without king buckets).
  int orient[2] = {0, 0};
  if (kings)
    for (int s = 0; s < 64; s++)
      if (piece_at[s] >= 0 && (piece_at[s] & 7) == KING) orient[piece_at[s] >> 3] = nnue_orientation(kings->map, piece_at[s] >> 3, s);
  for (int s = 0; s < 64; s++) {
    const int code = piece_at[s];
    if (code < 0) continue;
    const int c = code >> 3, k = code & 7;
    const uint16_t white = uint16_t(nnue_oriented_input(nnue_feature(0, c, k, s), orient[0]));
    const uint16_t black = uint16_t(nnue_oriented_input(nnue_feature(1, c, k, s), orient[1]));
    in.us[in.count] = turn ? black : white;
    in.them[in.count] = turn ? white : black;
    in.count++;
  }
  in.bucket = std::min((in.count - 2) * buckets / 31, buckets - 1);
  in.score = float(r.score);
  in.result = float(r.result + 1) / 2;
  return in;
}

namespace {

float sigmoid(float x) { return 1 / (1 + std::exp(-x)); }

// The weights a pass reads: the rounded copies while quantised.
struct Weights {
  const float *ftw, *ftb, *ow, *ob;
};

Weights weights_of(const TrainModel &m) {
  if (m.quantised)
    return {m.q_ft_weight.data(), m.q_ft_bias.data(), m.q_out_weight.data(), m.q_out_bias.data()};
  return {m.ft_weight.data(), m.ft_bias.data(), m.out_weight.data(), m.out_bias.data()};
}

// The accumulators of both views and the output (centipawns / SCALE).
float forward(const Weights &w, int h, const TrainInputs &in, float *acc_us, float *acc_them) {
  std::memcpy(acc_us, w.ftb, sizeof(float) * size_t(h));
  std::memcpy(acc_them, w.ftb, sizeof(float) * size_t(h));
  for (int j = 0; j < in.count; j++) {
    const float *a = w.ftw + size_t(in.us[j]) * size_t(h);
    const float *b = w.ftw + size_t(in.them[j]) * size_t(h);
    for (int i = 0; i < h; i++) acc_us[i] += a[i];
    for (int i = 0; i < h; i++) acc_them[i] += b[i];
  }
  const float *ow = w.ow + size_t(in.bucket) * size_t(2 * h);
  float y = w.ob[in.bucket];
  for (int i = 0; i < h; i++) {
    const float u = std::clamp(acc_us[i], 0.0f, 1.0f), t = std::clamp(acc_them[i], 0.0f, 1.0f);
    y += u * u * ow[i] + t * t * ow[h + i];
  }
  return y;
}

// The model's gradient (or its sum over a thread's positions), and which
// rows of the first layer's it has written since it was last taken (the
// step reads and zeroes those alone: with king buckets the first layer is
// most of the model, and a thread's positions touch only part of it).
struct Grad {
  std::vector<float> ftw, ftb, ow, ob;
  std::vector<uint8_t> touched;  // per row of ftw
  void size_as(const TrainModel &m) {
    ftw.assign(m.ft_weight.size(), 0);
    ftb.assign(m.ft_bias.size(), 0);
    ow.assign(m.out_weight.size(), 0);
    ob.assign(m.out_bias.size(), 0);
    touched.assign(m.ft_weight.size() / size_t(m.hidden), 0);
  }
};

// The position's loss; adds its gradient, times scale, to g.
float backward(const Weights &w, int h, const TrainInputs &in, float k, float score_weight,
               float scale, Grad *g, float *acc_us, float *acc_them, float *g_us, float *g_them) {
  const float y = forward(w, h, in, acc_us, acc_them);
  const float p = sigmoid(y * TRAIN_SCALE / k);
  const float target = score_weight * sigmoid(in.score / k) + (1 - score_weight) * in.result;
  const float dy = 2 * (p - target) * p * (1 - p) * TRAIN_SCALE / k * scale;
  const float *ow = w.ow + size_t(in.bucket) * size_t(2 * h);
  float *gow = g->ow.data() + size_t(in.bucket) * size_t(2 * h);
  g->ob[size_t(in.bucket)] += dy;
  for (int i = 0; i < h; i++) {
    const float u = acc_us[i], t = acc_them[i];
    const bool u_in = u > 0 && u < 1, t_in = t > 0 && t < 1;
    const float uc = std::clamp(u, 0.0f, 1.0f), tc = std::clamp(t, 0.0f, 1.0f);
    gow[i] += dy * uc * uc;
    gow[h + i] += dy * tc * tc;
    g_us[i] = u_in ? dy * ow[i] * 2 * u : 0;
    g_them[i] = t_in ? dy * ow[h + i] * 2 * t : 0;
    g->ftb[size_t(i)] += g_us[i] + g_them[i];
  }
  for (int j = 0; j < in.count; j++) {
    float *a = g->ftw.data() + size_t(in.us[j]) * size_t(h);
    float *b = g->ftw.data() + size_t(in.them[j]) * size_t(h);
    for (int i = 0; i < h; i++) a[i] += g_us[i];
    for (int i = 0; i < h; i++) b[i] += g_them[i];
    g->touched[in.us[j]] = g->touched[in.them[j]] = 1;
  }
  return (p - target) * (p - target);
}

// The float weights' limits, so that the rounded ones keep the loader's
// bounds: 33 * FT_LIMIT * QA <= 32767 for an accumulator, |out| <= 127.
constexpr float FT_LIMIT = 3.8f;
constexpr float OUT_LIMIT = 127.0f / TRAIN_QB;

float round_to(float x, float q) { return std::nearbyint(x * q) / q; }

}  // namespace

void TrainModel::init(int h, int n, uint64_t seed, const NnueKingLayout *king_layout) {
  hidden = h;
  buckets = n;
  kings = king_layout;
  std::mt19937_64 rng(seed);
  std::normal_distribution<float> ft(0.0f, 0.05f);
  std::uniform_real_distribution<float> out(-0.05f, 0.05f);
  ft_weight.resize(size_t(TRAIN_INPUTS) * size_t(kings ? kings->buckets : 1) * size_t(h));
  for (float &x : ft_weight) x = ft(rng);
  ft_bias.assign(size_t(h), 0.1f);
  out_weight.resize(size_t(n) * size_t(2 * h));
  for (float &x : out_weight) x = out(rng);
  out_bias.assign(size_t(n), 0.0f);
  scale = TRAIN_SCALE;
  quantised = false;
}

void TrainModel::round_copies(ThreadPool *pool) {
  const int threads = pool ? pool->size() : 1;
  auto copy = [&](const std::vector<float> &from, std::vector<float> *to, float q, int t) {
    for (size_t i = from.size() * size_t(t) / size_t(threads); i < from.size() * size_t(t + 1) / size_t(threads); i++)
      (*to)[i] = round_to(from[i], q);
  };
  q_ft_weight.resize(ft_weight.size());
  q_ft_bias.resize(ft_bias.size());
  q_out_weight.resize(out_weight.size());
  q_out_bias.resize(out_bias.size());
  auto part = [&](int t) {
    copy(ft_weight, &q_ft_weight, TRAIN_QA, t);
    copy(ft_bias, &q_ft_bias, TRAIN_QA, t);
    copy(out_weight, &q_out_weight, TRAIN_QB, t);
    copy(out_bias, &q_out_bias, float(TRAIN_QA) * TRAIN_QB, t);
  };
  if (pool) pool->run(part);
  else part(0);
}

double learning_rate(const TrainSettings &s, double step, double total) {
  const double fall = s.lr_linear ? 1 - step / total : 0.5 * (1 + std::cos(M_PI * step / total));
  return s.lr * (s.lr_end + (1 - s.lr_end) * fall);
}

double TrainModel::evaluate(const TrainInputs &in) const {
  std::vector<float> a(static_cast<size_t>(hidden)), b(static_cast<size_t>(hidden));
  return double(forward(weights_of(*this), hidden, in, a.data(), b.data())) * scale;
}

int fit_output_scale(const TrainModel &m, const std::vector<DataRecord> &positions) {
  double xy = 0, xx = 0;
  std::vector<float> a(static_cast<size_t>(m.hidden)), b(static_cast<size_t>(m.hidden));
  for (const DataRecord &r : positions) {
    if (std::abs(r.score) > 1000) continue;
    const TrainInputs in = m.inputs(r);
    const double y = forward(weights_of(m), m.hidden, in, a.data(), b.data());
    xy += y * in.score;
    xx += y * y;
  }
  return xx > 0 ? int(std::clamp(std::lround(xy / xx), 1L, 2000L)) : m.scale;
}

double fit_sigmoid_scale(const std::vector<DataRecord> &positions) {
  auto loss = [&](double k) {
    double sum = 0;
    size_t n = 0;
    for (size_t j = 0; j < positions.size(); j++, n++) {
      const double r = (positions[j].result + 1) / 2.0;
      const double p = std::clamp(1 / (1 + std::exp(-positions[j].score / k)), 1e-9, 1 - 1e-9);
      sum -= r * std::log(p) + (1 - r) * std::log(1 - p);
    }
    return n ? sum / double(n) : 0;
  };
  // Golden-section search on log K over 50..2000: the loss has one minimum.
  const double g = (std::sqrt(5.0) - 1) / 2;
  double lo = std::log(50.0), hi = std::log(2000.0);
  double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
  double fa = loss(std::exp(a)), fb = loss(std::exp(b));
  while (hi - lo > 1e-3) {
    if (fa < fb) {
      hi = b, b = a, fb = fa;
      a = hi - g * (hi - lo), fa = loss(std::exp(a));
    } else {
      lo = a, a = b, fa = fb;
      b = lo + g * (hi - lo), fb = loss(std::exp(b));
    }
  }
  return std::exp((lo + hi) / 2);
}

double model_loss(const TrainModel &m, const std::vector<DataRecord> &positions, double k,
                  double score_weight, ThreadPool &pool) {
  if (positions.empty()) return 0;
  const int threads = pool.size();
  std::vector<double> sums(size_t(threads), 0.0);
  const Weights w = weights_of(m);
  const int h = m.hidden;
  pool.run([&](int t) {
    std::vector<float> a(static_cast<size_t>(h)), b(static_cast<size_t>(h));
    const size_t from = positions.size() * size_t(t) / size_t(threads);
    const size_t to = positions.size() * size_t(t + 1) / size_t(threads);
    for (size_t i = from; i < to; i++) {
      const TrainInputs in = m.inputs(positions[i]);
      const float p = sigmoid(forward(w, h, in, a.data(), b.data()) * TRAIN_SCALE / float(k));
      const float target =
          float(score_weight) * sigmoid(in.score / float(k)) + float(1 - score_weight) * in.result;
      sums[size_t(t)] += double((p - target) * (p - target));
    }
  });
  double total = 0;
  for (double s : sums) total += s;
  return total / double(positions.size());
}

double train_model(TrainModel *m, TrainData *train, const std::vector<DataRecord> &val, double k,
                   const TrainSettings &s, std::vector<double> *val_loss, std::string *error) {
  ThreadPool pool(std::max(1, s.threads));
  const int threads = pool.size(), h = m->hidden;
  std::vector<Grad> grads(static_cast<size_t>(threads));
  for (Grad &g : grads) g.size_as(*m);
  // Factorised king buckets: each bucket's first-layer row is its own row
  // plus a row of the feature that all buckets share, so that what holds
  // whatever the king's square is learnt from every position, and the
  // buckets, each seeing a part of the data, learn only what differs. The
  // model's ft_weight is their sum, what the file gets; it starts as
  // bucket 0's starting rows in every bucket (the shared row), own rows 0.
  const bool factorised = s.factorise && m->kings;
  const size_t features = size_t(TRAIN_INPUTS), kings = factorised ? size_t(m->kings->buckets) : 1;
  std::vector<float> own, shared;
  if (factorised) {
    own.assign(m->ft_weight.size(), 0.0f);
    shared.assign(m->ft_weight.begin(), m->ft_weight.begin() + long(features * size_t(h)));
    for (size_t b = 1; b < kings; b++)
      std::copy(shared.begin(), shared.end(), m->ft_weight.begin() + long(b * features * size_t(h)));
  }
  // Adam's moments, one pair per parameter, in the order of the arrays (the
  // first layer's own and shared rows last, when factorised, in place of
  // ft_weight).
  std::vector<float> *params[6] = {&m->ft_weight, &m->ft_bias, &m->out_weight, &m->out_bias, &own, &shared};
  std::vector<float> moment1[6], moment2[6];
  for (int p = 0; p < 6; p++) {
    moment1[p].assign(params[p]->size(), 0.0f);
    moment2[p].assign(params[p]->size(), 0.0f);
  }
  std::mt19937_64 rng(s.seed);
  const size_t batches = size_t((train->size() + uint64_t(s.batch) - 1) / uint64_t(s.batch));
  const double total_steps = double(batches) * s.epochs;
  double step = 0, last_loss = 0;
  const float beta1 = 0.9f, beta2 = 0.999f;
  for (int epoch = 1; epoch <= s.epochs; epoch++) {
    m->quantised = epoch > s.epochs - s.quantised_epochs;
    const auto start = std::chrono::steady_clock::now();
    if (!train->start_epoch(&rng, error)) return NAN;
    double epoch_loss = 0;
    for (size_t b = 0; b < batches; b++) {
      const DataRecord *batch;
      size_t n;
      if (!train->next_batch(size_t(s.batch), &rng, &batch, &n, error)) return NAN;
      if (m->quantised) m->round_copies(&pool);
      const Weights w = weights_of(*m);
      const float scale = 1.0f / float(n);
      std::vector<double> losses(size_t(threads), 0.0);
      pool.run([&](int t) {
        Grad &g = grads[size_t(t)];
        std::vector<float> buf(size_t(4 * h));
        const size_t a = n * size_t(t) / size_t(threads);
        const size_t z = n * size_t(t + 1) / size_t(threads);
        for (size_t i = a; i < z; i++) {
          const TrainInputs in = m->inputs(batch[i]);
          losses[size_t(t)] += backward(w, h, in, float(k), float(s.score_weight), scale, &g,
                                        buf.data(), buf.data() + h, buf.data() + 2 * h,
                                        buf.data() + 3 * h);
        }
      });
      for (double l : losses) epoch_loss += l;
      // The threads' gradients summed (and zeroed for the next batch) and
      // Adam's step, each thread over its own share of every array. A
      // first-layer row no thread touched has a zero gradient: adding its
      // zeros would change no sum, so only the touched are read.
      const double lr = learning_rate(s, step, total_steps);
      step++;
      const float c1 = float(1 - std::pow(beta1, step)), c2 = float(1 - std::pow(beta2, step));
      pool.run([&](int t) {
        auto adam = [&](int p, size_t i, float g) {
          float &x = (*params[p])[i], &m1 = moment1[p][i], &m2 = moment2[p][i];
          m1 = beta1 * m1 + (1 - beta1) * g;
          m2 = beta2 * m2 + (1 - beta2) * g * g;
          x -= float(lr) * (m1 / c1) / (std::sqrt(m2 / c2) + 1e-8f);
          const float limit = p < 2 ? FT_LIMIT : p == 2 ? OUT_LIMIT : 1e6f;
          x = std::clamp(x, -limit, limit);
        };
        std::vector<float> row(static_cast<size_t>(h)), sum(static_cast<size_t>(h));
        // The gradient of row r summed over the threads, into row.
        auto take = [&](size_t r) {
          std::fill(row.begin(), row.end(), 0.0f);
          for (Grad &u : grads) {
            if (!u.touched[r]) continue;
            u.touched[r] = 0;
            float *from = u.ftw.data() + r * size_t(h);
            for (int i = 0; i < h; i++) row[size_t(i)] += from[i], from[i] = 0;
          }
        };
        if (!factorised) {
          const size_t rows = m->ft_weight.size() / size_t(h);
          for (size_t r = rows * size_t(t) / size_t(threads); r < rows * size_t(t + 1) / size_t(threads); r++) {
            take(r);
            for (int i = 0; i < h; i++) adam(0, r * size_t(h) + size_t(i), row[size_t(i)]);
          }
        }
        // By feature: its shared row's gradient is the sum of its buckets'.
        for (size_t f = features * size_t(t) / size_t(threads); factorised && f < features * size_t(t + 1) / size_t(threads); f++) {
          std::fill(sum.begin(), sum.end(), 0.0f);
          for (size_t b = 0; b < kings; b++) {
            take(b * features + f);
            for (int i = 0; i < h; i++) {
              adam(4, (b * features + f) * size_t(h) + size_t(i), row[size_t(i)]);
              sum[size_t(i)] += row[size_t(i)];
            }
          }
          for (int i = 0; i < h; i++) adam(5, f * size_t(h) + size_t(i), sum[size_t(i)]);
          for (size_t b = 0; b < kings; b++)
            for (size_t i = 0; i < size_t(h); i++) {
              const size_t at = (b * features + f) * size_t(h) + i;
              m->ft_weight[at] = std::clamp(own[at] + shared[f * size_t(h) + i], -FT_LIMIT, FT_LIMIT);
            }
        }
        for (int p = 1; p < 4; p++) {
          std::vector<float> Grad::*field = p == 1 ? &Grad::ftb : p == 2 ? &Grad::ow : &Grad::ob;
          const size_t size = params[p]->size();
          for (size_t i = size * size_t(t) / size_t(threads); i < size * size_t(t + 1) / size_t(threads); i++) {
            float g = 0;
            for (Grad &u : grads) g += (u.*field)[i], (u.*field)[i] = 0;
            adam(p, i, g);
          }
        }
      });
    }
    last_loss = epoch_loss / double(train->size());
    if (m->quantised) m->round_copies(&pool);
    const double vl = model_loss(*m, val, k, s.score_weight, pool);
    if (val_loss) val_loss->push_back(vl);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s.verbose)
      printf("epoch %d%s: training loss %.6f, validation loss %.6f, %.0f s, %.0f positions/s\n",
             epoch, m->quantised ? " (rounded weights)" : "", last_loss, vl, secs,
             double(train->size()) / secs);
    fflush(stdout);
  }
  return last_loss;
}

std::vector<uint8_t> network_file(const TrainModel &m, std::string *error) {
  NnueFileSpec n;
  n.hidden = m.hidden;
  n.buckets = m.buckets;
  n.activation = NNUE_SQUARED;
  n.qa = TRAIN_QA;
  n.qb = TRAIN_QB;
  n.scale = m.scale;
  if (m.kings) {
    n.version = 2;
    n.king_buckets = uint32_t(m.kings->buckets);
    std::copy(m.kings->map, m.kings->map + 32, n.king_map);
  }
  // Saturated to the types: a value beyond them breaks a bound anyway, and
  // the loader says which.
  auto q16 = [](float x, double scale) {
    return int16_t(std::clamp(std::nearbyint(double(x) * scale), -32768.0, 32767.0));
  };
  for (float x : m.ft_weight) n.ft_weight.push_back(q16(x, TRAIN_QA));
  for (float x : m.ft_bias) n.ft_bias.push_back(q16(x, TRAIN_QA));
  for (float x : m.out_weight) n.out_weight.push_back(q16(x, TRAIN_QB));
  for (float x : m.out_bias)
    n.out_bias.push_back(int32_t(std::clamp(std::nearbyint(double(x) * TRAIN_QA * TRAIN_QB), -2147483648.0, 2147483647.0)));
  std::vector<uint8_t> file = nnue_encode(n);
  if (!nnue_parse(file.data(), file.size(), error)) return {};
  return file;
}

int engine_evaluate(const NnueNet &net, const DataRecord &r) {
  static Board board;  // large: kept out of the stack
  static NnueStack stack;
  const std::string fen = record_fen(r);
  if (!load_fen(&board, fen.c_str())) return 0;
  return nnue_evaluate(&stack, &board, net);
}
