// The trainer: a tiny data set trains and lowers its loss, and the file it
// writes loads in the engine and gives the trained model's values within 3 cp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datagen/game.h"
#include "eval/eval.h"
#include "eval/nnue_file.h"
#include "train/trainer.h"

namespace {

// A few hundred positions of the engine's own games at a tiny budget.
const std::vector<DataRecord> &tiny_data() {
  static std::vector<DataRecord> data;
  if (data.empty()) {
    init_tables();
    EXPECT_TRUE(init_data_search(4));
    DataGameSettings s;
    s.nodes = 300;
    for (int game = 0; data.size() < 600 && game < 40; game++) {
      const DataGame g = play_data_game(game, s);
      data.insert(data.end(), g.records.begin(), g.records.end());
    }
  }
  return data;
}

// A quiet training of the tests' size on two threads.
TrainSettings small_settings(int hidden, int buckets, int epochs, int quantised_epochs, int batch) {
  TrainSettings s;
  s.hidden = hidden;
  s.buckets = buckets;
  s.epochs = epochs;
  s.quantised_epochs = quantised_epochs;
  s.batch = batch;
  s.threads = 2;
  s.verbose = false;
  return s;
}

TEST(Trainer, TinyDataSetLowersItsLoss) {
  const std::vector<DataRecord> &data = tiny_data();
  ASSERT_GE(data.size(), 300u);
  const double k = fit_sigmoid_scale(data);
  EXPECT_GT(k, 50);
  EXPECT_LT(k, 2000);
  TrainSettings s = small_settings(32, 2, 30, 0, 64);
  TrainModel m;
  m.init(s.hidden, s.buckets, s.seed);
  ThreadPool one(1), three(3);
  const double before = model_loss(m, data, k, s.score_weight, one);
  std::vector<double> val_loss;
  TrainData train(data);
  std::string error;
  train_model(&m, &train, data, k, s, &val_loss, &error);
  ASSERT_EQ(val_loss.size(), size_t(s.epochs));
  EXPECT_LT(val_loss.back(), 0.5 * before);
  EXPECT_NEAR(val_loss.back(), model_loss(m, data, k, s.score_weight, three), 1e-9);
}

// Factorised king buckets: a bucket no position of the data uses (the
// endgame king's, the positions with one left out) still learns through the
// rows all buckets share (unfactorised it keeps its starting weights), and
// the loss falls, further than unfactorised: each bucket sees a few
// positions only.
TEST(Trainer, FactorisedBucketsLearnTheSharedRows) {
  const NnueKingLayout *kings = nnue_king_layout("8");
  const int unused = 7;
  std::vector<DataRecord> data;
  for (const DataRecord &r : tiny_data()) {
    const TrainInputs in = record_inputs(r, 2, kings);
    if (in.us[0] / TRAIN_INPUTS != unused && in.them[0] / TRAIN_INPUTS != unused) data.push_back(r);
  }
  ASSERT_GE(data.size(), 300u);
  const double k = fit_sigmoid_scale(data);
  double plain_loss = 0;
  for (bool factorise : {false, true}) {
    SCOPED_TRACE(factorise);
    TrainSettings s = small_settings(32, 2, 4, 0, 64);
    s.kings = kings;
    s.factorise = factorise;
    TrainModel m;
    m.init(s.hidden, s.buckets, s.seed, s.kings);
    ThreadPool one(1);
    const double before = model_loss(m, data, k, s.score_weight, one);
    const size_t block = size_t(TRAIN_INPUTS) * size_t(s.hidden);
    // A factorised run starts every bucket as bucket 0.
    const std::vector<float> start(m.ft_weight.begin() + long((factorise ? 0 : unused) * block),
                                   m.ft_weight.begin() + long((factorise ? 1 : unused + 1) * block));
    std::vector<double> val_loss;
    TrainData train(data);
    std::string error;
    train_model(&m, &train, data, k, s, &val_loss, &error);
    EXPECT_LT(val_loss.back(), 0.9 * before);
    if (factorise) EXPECT_LT(val_loss.back(), plain_loss);
    plain_loss = val_loss.back();
    const bool same = std::equal(start.begin(), start.end(), m.ft_weight.begin() + long(unused * block));
    EXPECT_EQ(same, !factorise);
  }
}

// Without king buckets (version 1) and with the layouts (version 2): the
// engine evaluates the trainer's file as the trainer's own forward pass does.
TEST(Trainer, FileGivesTheModelsValues) {
  const std::vector<DataRecord> &data = tiny_data();
  for (const char *layout : {"none", "4", "5", "8", "8 factorised"}) {
    SCOPED_TRACE(layout);
    TrainSettings s = small_settings(64, 8, 4, 2, 128);
    s.kings = nnue_king_layout(std::string(layout).substr(0, 1) == "n" ? "none" : std::string(layout).substr(0, 1).c_str());
    s.factorise = std::string(layout).find("factorised") != std::string::npos;
    TrainModel m;
    m.init(s.hidden, s.buckets, s.seed, s.kings);
    TrainData train(data);
    std::string error;
    train_model(&m, &train, data, fit_sigmoid_scale(data), s, nullptr, &error);
    const std::vector<uint8_t> file = network_file(m, &error);
    ASSERT_FALSE(file.empty()) << error;
    const size_t kings = s.kings ? size_t(s.kings->buckets) : 0;
    EXPECT_EQ(file.size(), size_t((kings ? 72 + 2 * 768 * kings * 64 : 36 + 2 * 768 * 64) + 2 * 64 + 4 * 8 * 64 + 4 * 8 + 4));
    std::string why;
    const std::unique_ptr<NnueNet> net = nnue_parse(file.data(), file.size(), &why);
    ASSERT_TRUE(net) << why;
    EXPECT_EQ(net->king_buckets, int(kings));
    m.round_copies();
    m.quantised = true;
    int within = 0, nonzero = 0;
    for (const DataRecord &r : data) {
      const int v = engine_evaluate(*net, r);
      within += std::fabs(v - m.evaluate(m.inputs(r))) <= 3;
      nonzero += v != 0;
    }
    EXPECT_GE(within, int(0.99 * double(data.size())));
    EXPECT_GT(nonzero, int(data.size() / 2));
  }
}

// Adam's step over a run: from --lr down to --lr-end of it, on a half cosine
// (the default: the generations were trained so) or a straight line.
TEST(Trainer, LearningRateFallsToItsEnd) {
  struct Case {
    bool linear;
    double end, step, want;
  };
  for (const Case &c : {Case{false, 0.02, 0, 1e-3}, Case{false, 0.02, 50, 0.51e-3}, Case{false, 0.02, 100, 0.02e-3},
                        Case{false, 0.5, 100, 0.5e-3}, Case{true, 0.1, 25, 0.775e-3}, Case{true, 0, 100, 0}}) {
    TrainSettings s;
    s.lr_linear = c.linear;
    s.lr_end = c.end;
    EXPECT_NEAR(learning_rate(s, c.step, 100), c.want, 1e-12) << c.linear << " " << c.end << " " << c.step;
  }
}

std::string bytes_of(const DataRecord &r) { return std::string(reinterpret_cast<const char *>(&r), sizeof r); }

// The tiny data set split over two files, and the plan of a run on them.
DataPlan plan_of_files(double validation, uint64_t max_positions, uint64_t chunk) {
  const std::vector<DataRecord> &data = tiny_data();
  std::vector<std::string> files;
  for (int f = 0; f < 2; f++) {
    files.push_back(testing::TempDir() + "/train-data-" + std::to_string(getpid()) + "-" + std::to_string(f));
    FILE *out = fopen(files.back().c_str(), "wb");
    const size_t half = data.size() / 2;
    EXPECT_TRUE(out && write_records(out, std::vector<DataRecord>(data.begin() + long(f * half),
                                                                  data.begin() + long((f + 1) * half))));
    fclose(out);
  }
  DataPlan plan;
  std::string error;
  EXPECT_TRUE(plan_data(files, validation, max_positions, 1, &plan, &error, chunk)) << error;
  return plan;
}

// Streamed from the files a few chunks at a time, every epoch still hands
// out each training position once, in full batches but for the last, and
// in another order each time; the plan keeps each file's last share for
// validation and takes every training position for the sigmoid's fit.
TEST(TrainData, StreamedEpochsHandOutEveryPositionOnce) {
  const DataPlan plan = plan_of_files(0.1, 0, 50);
  const size_t half = tiny_data().size() / 2, cut = half - size_t(std::llround(0.1 * double(half)));
  ASSERT_EQ(plan.train_positions, 2 * cut);
  ASSERT_EQ(plan.validation.size(), 2 * (half - cut));
  EXPECT_EQ(bytes_of(plan.validation[0]), bytes_of(tiny_data()[cut]));
  ASSERT_EQ(plan.k_sample.size(), plan.train_positions);  // fewer than 200,000: all of them
  std::multiset<std::string> training;
  for (const DataRecord &r : plan.k_sample) training.insert(bytes_of(r));
  TrainData train(plan, 120);
  ASSERT_FALSE(train.held());
  std::mt19937_64 rng(7);
  std::vector<std::string> first_order;
  for (int epoch = 0; epoch < 2; epoch++) {
    std::string error;
    ASSERT_TRUE(train.start_epoch(&rng, &error)) << error;
    std::multiset<std::string> seen;
    std::vector<std::string> order;
    const DataRecord *batch;
    size_t n, batches = 0;
    while (train.next_batch(32, &rng, &batch, &n, &error) && n > 0) {
      batches++;
      if (seen.size() + n < plan.train_positions) {
        EXPECT_EQ(n, 32u);
      }
      for (size_t i = 0; i < n; i++) seen.insert(bytes_of(batch[i])), order.push_back(bytes_of(batch[i]));
    }
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(batches, (plan.train_positions + 31) / 32);
    EXPECT_TRUE(seen == training) << "epoch " << epoch;
    if (epoch == 0) {
      first_order = order;
    } else {
      EXPECT_NE(order, first_order);
    }
  }
  for (const std::string &f : plan.files) unlink(f.c_str());
}

TEST(TrainData, MaxPositionsTakesWholeChunksCuttingTheLast) {
  const DataPlan all = plan_of_files(0.1, 0, 50), plan = plan_of_files(0.1, 130, 50);
  EXPECT_EQ(plan.train_positions, 130u);
  EXPECT_EQ(plan.k_sample.size(), 130u);
  uint64_t sum = 0;
  for (size_t i = 0; i < plan.chunks.size(); i++) {
    const TrainChunk &c = plan.chunks[i];
    auto whole = std::find_if(all.chunks.begin(), all.chunks.end(),
                              [&](const TrainChunk &a) { return a.file == c.file && a.first == c.first; });
    ASSERT_NE(whole, all.chunks.end());
    if (i + 1 < plan.chunks.size()) {
      EXPECT_EQ(c.count, whole->count);
    }
    EXPECT_LE(c.count, whole->count);
    sum += c.count;
  }
  EXPECT_EQ(sum, 130u);
  for (const std::string &f : plan.files) unlink(f.c_str());
}

// Read from files and held, the data trains exactly as the same records in
// memory; streamed a few chunks at a time it trains as well.
TEST(Trainer, FilesTrainAsRecordsInMemoryAndStreamedAlike) {
  const DataPlan plan = plan_of_files(0, 0, 50);
  const std::vector<DataRecord> &data = plan.k_sample;  // the training set in its order
  TrainSettings s = small_settings(32, 2, 30, 0, 64);
  const double k = fit_sigmoid_scale(data);
  auto trained = [&](TrainData *train) {
    TrainModel m;
    m.init(s.hidden, s.buckets, s.seed);
    std::string error;
    EXPECT_TRUE(std::isfinite(train_model(&m, train, data, k, s, nullptr, &error))) << error;
    return m;
  };
  TrainData in_memory(data), from_files(plan, 1 << 20), streamed(plan, 200);
  ASSERT_TRUE(from_files.held());
  ASSERT_FALSE(streamed.held());
  const TrainModel a = trained(&in_memory), b = trained(&from_files), c = trained(&streamed);
  EXPECT_TRUE(a.ft_weight == b.ft_weight && a.out_weight == b.out_weight && a.out_bias == b.out_bias);
  TrainModel start;
  start.init(s.hidden, s.buckets, s.seed);
  ThreadPool pool(2);
  EXPECT_LT(model_loss(c, data, k, s.score_weight, pool), 0.5 * model_loss(start, data, k, s.score_weight, pool));
  for (const std::string &f : plan.files) unlink(f.c_str());
}

TEST(Trainer, WeightsBeyondTheFilesBoundsAreRefused) {
  TrainModel m;
  m.init(32, 1, 1);
  std::string error;
  EXPECT_FALSE(network_file(m, &error).empty()) << error;
  m.ft_bias[5] = 100;  // 25500 + 32 times the largest weight of accumulator 5
  m.ft_weight[5] = 1;
  EXPECT_TRUE(network_file(m, &error).empty());
  EXPECT_FALSE(error.empty());
  m.init(32, 1, 1);
  m.out_weight[0] = 0.6f;  // 154 once times 256
  error.clear();
  EXPECT_TRUE(network_file(m, &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
