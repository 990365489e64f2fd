// The trainer: a tiny data set trains and lowers its loss, and the file it
// writes loads in the engine and gives the trained model's values within 3 cp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

TEST(Trainer, TinyDataSetLowersItsLoss) {
  const std::vector<DataRecord> &data = tiny_data();
  ASSERT_GE(data.size(), 300u);
  const double k = fit_sigmoid_scale(data);
  EXPECT_GT(k, 50);
  EXPECT_LT(k, 2000);
  TrainSettings s;
  s.hidden = 32;
  s.buckets = 2;
  s.epochs = 30;
  s.quantised_epochs = 0;
  s.batch = 64;
  s.threads = 2;
  s.verbose = false;
  TrainModel m;
  m.init(s.hidden, s.buckets, s.seed);
  const double before = model_loss(m, data, k, s.score_weight, 1);
  std::vector<double> val_loss;
  train_model(&m, data, data, k, s, &val_loss);
  ASSERT_EQ(val_loss.size(), size_t(s.epochs));
  EXPECT_LT(val_loss.back(), 0.5 * before);
  EXPECT_NEAR(val_loss.back(), model_loss(m, data, k, s.score_weight, 3), 1e-9);
}

TEST(Trainer, FileGivesTheModelsValues) {
  const std::vector<DataRecord> &data = tiny_data();
  TrainSettings s;
  s.hidden = 64;
  s.buckets = 8;
  s.epochs = 4;
  s.quantised_epochs = 2;
  s.batch = 128;
  s.threads = 2;
  s.verbose = false;
  TrainModel m;
  m.init(s.hidden, s.buckets, s.seed);
  train_model(&m, data, data, fit_sigmoid_scale(data), s, nullptr);
  std::string error;
  const std::vector<uint8_t> file = network_file(m, &error);
  ASSERT_FALSE(file.empty()) << error;
  EXPECT_EQ(file.size(), size_t(36 + 2 * 768 * 64 + 2 * 64 + 4 * 8 * 64 + 4 * 8 + 4));
  std::string why;
  const std::unique_ptr<NnueNet> net = nnue_parse(file.data(), file.size(), &why);
  ASSERT_TRUE(net) << why;
  m.round_copies();
  m.quantised = true;
  int within = 0;
  for (const DataRecord &r : data)
    within += std::fabs(engine_evaluate(*net, r) - m.evaluate(record_inputs(r, s.buckets))) <= 3;
  EXPECT_GE(within, int(0.99 * double(data.size())));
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
