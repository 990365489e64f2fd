// The trainer's positions: one pass over the data files plans the run (the
// validation records, the training records in chunks, the sample the
// sigmoid scale is fitted on), then each epoch reads the training records a
// buffer at a time, so that a data set larger than memory trains.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datagen/record.h"

// Records of one file read at once: 512 KB.
constexpr uint64_t TRAIN_CHUNK = 16384;

// Consecutive training records of one file.
struct TrainChunk {
  size_t file = 0;
  uint64_t first = 0, count = 0;
};

// What the pass over the data files found.
struct DataPlan {
  std::vector<std::string> files;
  std::vector<TrainChunk> chunks;  // the training set, in this order
  uint64_t train_positions = 0;
  std::vector<DataRecord> validation;
  std::vector<DataRecord> k_sample;  // every k_sample_step-th training position
};

// The step between the positions the sigmoid scale is fitted on: two
// hundred thousand spread over n say as much as all n.
inline uint64_t k_sample_step(uint64_t n) { return n / 200000 > 1 ? n / 200000 : 1; }

// Reads every record of the files once: each must be a position. The last
// share `validation` of each file's records is kept for validation (whole
// games but for the one at the edge); the rest of each file, in chunks of
// `chunk` records in file order, is the training set, or with max_positions
// (0: all) as many as that of its chunks in an order from the seed, the
// last one cut. False, with a message in *error, for a file that cannot be
// read or holds what is not a record.
bool plan_data(const std::vector<std::string> &files, double validation, uint64_t max_positions,
               uint64_t seed, DataPlan *plan, std::string *error, uint64_t chunk = TRAIN_CHUNK);

// The training positions of a run, handed out a batch at a time.
class TrainData {
 public:
  // Positions held in memory whole (for the tests).
  explicit TrainData(std::vector<DataRecord> records);
  // The plan's training chunks, read from its files, at most capacity
  // records (and a chunk being read) held at a time.
  TrainData(const DataPlan &plan, uint64_t capacity);
  uint64_t size() const { return size_; }
  // Whether the positions are read once and held (they fit in the buffer).
  bool held() const { return held_; }
  // Starts an epoch. Held positions are shuffled as a whole, each epoch's
  // shuffle on the last one's order. Otherwise the chunks are streamed in an
  // order from rng through a buffer of capacity positions: each position of
  // a batch is drawn at random from the whole buffer and the stream's next
  // one takes its place, so a batch mixes a buffer's worth of the data
  // rather than a few chunks (on 300,000 positions with a buffer of 45 % of
  // them this left the validation loss within 2 % of the whole shuffle's;
  // cutting the shuffled buffer into batches in turn lost 5 %).
  bool start_epoch(std::mt19937_64 *rng, std::string *error);
  // The epoch's next batch: *count (at most n; fewer only at the epoch's
  // end, none after it) positions from *batch, valid until the next call.
  bool next_batch(size_t n, std::mt19937_64 *rng, const DataRecord **batch, size_t *count,
                  std::string *error);

 private:
  bool read_chunk(const TrainChunk &c, std::string *error);
  bool next_streamed(DataRecord *r, std::string *error);
  std::vector<std::string> files_;
  std::vector<std::unique_ptr<DataReader>> readers_;
  std::vector<TrainChunk> chunks_;
  std::vector<size_t> order_;
  size_t next_chunk_ = 0;
  std::vector<DataRecord> buffer_, block_, batch_;
  size_t pos_ = 0, block_pos_ = 0;
  uint64_t size_ = 0, capacity_ = 0;
  bool held_ = true, loaded_ = true;
};
