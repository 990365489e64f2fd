// The trainer of the network (docs/network.md) on the generator's records
// (tools/datagen/record.h): a float model of the file's architecture with
// the squared clipped activation, trained by Adam on several threads, then
// rounded to the file's integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/record.h"
#include "eval/nnue_file.h"
#include "thread_pool.h"
#include "train_data.h"

// The file's integer scales: accumulators times QA, output weights times QB;
// training reads centipawns as TRAIN_SCALE * output (the file's SCALE may be
// set otherwise afterwards, see fit_output_scale).
constexpr int TRAIN_QA = 255, TRAIN_QB = 256, TRAIN_SCALE = 400;
constexpr int TRAIN_INPUTS = 768;

struct TrainSettings {
  int hidden = 256, buckets = 8;
  int epochs = 10;
  int quantised_epochs = 1;  // the last epochs train through the rounding to the file's integers
  int batch = 16384;
  double lr = 1e-3;          // Adam's step at the start, falling to lr_end of it over the run
  double lr_end = 0.02;
  bool lr_linear = false;    // the fall on a straight line rather than a cosine
  double score_weight = 0.75;  // the target's share of the search score, the rest the result
  int threads = 8;
  uint64_t seed = 1;
  const NnueKingLayout *kings = nullptr;  // king buckets (a version 2 file), or none (version 1)
  bool factorise = false;    // with king buckets: rows shared by the buckets trained beside their own
  bool verbose = true;       // a line per epoch on standard output
};

// A position's inputs: the feature indices of the side to move's view and of
// the other side's, its bucket, its score and result for the side to move.
struct TrainInputs {
  uint16_t us[32], them[32];
  int count = 0;  // features per view: the number of pieces
  int bucket = 0;
  float score = 0, result = 0;  // centipawns; 1 won, 0.5 drawn, 0 lost
};

// The inputs of a valid record (read_record) for a network of `buckets`
// output buckets. View v sees a piece of colour c and kind k on square s as
// feature (c == v ? 0 : 384) + 64 k + (v == 0 ? s : s ^ 56), or with king
// buckets that feature oriented by the view's own king (nnue_oriented_input).
TrainInputs record_inputs(const DataRecord &r, int buckets, const NnueKingLayout *kings);

// The float model, laid out as the file: ft_weight[K][768][H] (K king
// buckets, 1 without them), ft_bias[H], out_weight[N][2H] (side to move,
// then the other side), out_bias[N].
struct TrainModel {
  int hidden = 0, buckets = 0;
  const NnueKingLayout *kings = nullptr;
  int scale = TRAIN_SCALE;  // centipawns per unit of output, as the file's SCALE
  std::vector<float> ft_weight, ft_bias, out_weight, out_bias;
  // While set, evaluate() (and training) use the weights rounded to the
  // file's integers, the gradient passing through the rounding unchanged.
  bool quantised = false;
  std::vector<float> q_ft_weight, q_ft_bias, q_out_weight, q_out_bias;

  // A model of the sizes with its starting weights from the seed.
  void init(int h, int n, uint64_t seed, const NnueKingLayout *king_layout = nullptr);
  TrainInputs inputs(const DataRecord &r) const { return record_inputs(r, buckets, kings); }
  // Refreshes the rounded copies (for quantised evaluation and training),
  // on the pool's threads when given one: training does it every batch.
  void round_copies(ThreadPool *pool = nullptr);
  // Centipawns for the side to move, as a double.
  double evaluate(const TrainInputs &in) const;
};

// Adam's step after `step` of `total` steps: from s.lr down to s.lr * s.lr_end
// on a half cosine or a straight line.
double learning_rate(const TrainSettings &s, double step, double total);

// The sigmoid scale K that makes 1 / (1 + exp(-score / K)) the best
// predictor of the results (least cross-entropy) of the positions, searched
// over 50..2000.
double fit_sigmoid_scale(const std::vector<DataRecord> &positions);

// The SCALE (1..2000) that puts the model's centipawns on the scale of the
// search's scores: the least-squares factor from its output to the scores of
// the positions scored within 1000 cp. The search's margins are in the
// specified evaluation's centipawns, which its scores are in; a model trained
// through the sigmoid and the results comes out flatter.
int fit_output_scale(const TrainModel &m, const std::vector<DataRecord> &positions);

// The loss of the model over the positions, on the pool's threads: mean
// squared difference of sigmoid(evaluation / K) and the mixed target.
double model_loss(const TrainModel &m, const std::vector<DataRecord> &positions, double k,
                  double score_weight, ThreadPool &pool);

// Trains m on train, on one pool of s.threads threads for the whole run
// (reporting the validation loss after each epoch in val_loss, when not
// null), and returns the training loss of the last epoch; NaN, with a
// message in *error, when the training data cannot be read again.
double train_model(TrainModel *m, TrainData *train, const std::vector<DataRecord> &val, double k,
                   const TrainSettings &s, std::vector<double> *val_loss, std::string *error);

// The network file of the model, its weights rounded to the integers
// (written by src/eval's network writer; version 2 with king buckets), once the engine's loader has
// accepted it; an empty vector, with the loader's reason in *error, when it
// refuses it (a bound of the format broken).
std::vector<uint8_t> network_file(const TrainModel &m, std::string *error);

// The centipawns the engine's network evaluation gives with the network net
// for the record's position (set up from its FEN).
int engine_evaluate(const NnueNet &net, const DataRecord &r);
