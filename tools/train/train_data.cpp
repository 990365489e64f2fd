/*
 * Splits each file into a leading training part and a validation tail, then serves the training
 * part in batches. plan_data lays out the chunks before it goes through the records, because the
 * sample depends on each record's place in the training set. In TrainData, start_epoch comes
 * before the epoch's next_batch calls: held positions are shuffled in place, while streamed ones
 * go chunk by chunk through block_ into buffer_, from which batches are drawn. An empty *error
 * tells the stream's end from a failed read, so callers pass it in empty.
 */
#include "train_data.h"

#include <algorithm>
#include <cmath>

bool plan_data(const std::vector<std::string> &files, double validation, uint64_t max_positions,
               uint64_t seed, DataPlan *plan, std::string *error, uint64_t chunk) {
  *plan = DataPlan{};
  plan->files = files;
  std::vector<DataReader> readers(files.size());
  std::vector<uint64_t> cuts(files.size());
  for (size_t f = 0; f < files.size(); f++) {
    if (!readers[f].start(files[f], error)) return false;
    const uint64_t n = readers[f].records();
    // With 40000 records and a share of 0.02 the last 800 are validation, the cut is 39200, and
    // chunks of 16384 come out as 16384, 16384 and 6432.
    cuts[f] = n - uint64_t(std::llround(double(n) * validation));
    for (uint64_t first = 0; first < cuts[f]; first += chunk)
      plan->chunks.push_back({f, first, std::min(chunk, cuts[f] - first)});
    plan->train_positions += cuts[f];
  }
  if (max_positions && plan->train_positions > max_positions) {
    std::mt19937_64 rng(seed);
    std::shuffle(plan->chunks.begin(), plan->chunks.end(), rng);
    uint64_t kept = 0;
    size_t c = 0;
    // Needs no bound on c, since the chunks hold more than max_positions in all. With a limit of
    // 20000 and two full chunks of 16384 in front, the second is cut to 3616.
    for (; kept < max_positions; c++) {
      plan->chunks[c].count = std::min(plan->chunks[c].count, max_positions - kept);
      kept += plan->chunks[c].count;
    }
    plan->chunks.resize(c);
    plan->train_positions = kept;
  }
  // Where each file's chunks stand in the training set, to pick the sample
  // in the training set's order while the files are read in their own.
  std::vector<std::vector<int64_t>> chunk_of(files.size());
  for (size_t f = 0; f < files.size(); f++)
    chunk_of[f].assign(size_t((cuts[f] + chunk - 1) / chunk), -1);
  std::vector<uint64_t> base(plan->chunks.size());
  uint64_t at = 0;
  for (size_t c = 0; c < plan->chunks.size(); c++) {
    chunk_of[plan->chunks[c].file][size_t(plan->chunks[c].first / chunk)] = int64_t(c);
    base[c] = at;
    at += plan->chunks[c].count;
  }
  const uint64_t step = k_sample_step(plan->train_positions);
  std::vector<std::pair<uint64_t, DataRecord>> sample;
  std::vector<DataRecord> block;
  for (size_t f = 0; f < files.size(); f++) {
    for (uint64_t i = 0;; i += block.size()) {
      if (!readers[f].next(65536, &block, error)) return false;
      if (block.empty()) break;
      for (size_t j = 0; j < block.size(); j++) {
        const uint64_t r = i + j;
        if (r >= cuts[f]) {
          plan->validation.push_back(block[j]);
          continue;
        }
        const int64_t c = chunk_of[f][size_t(r / chunk)];
        const uint64_t within = r % chunk;
        // Not chosen, or past the count of the last chunk, which was cut.
        if (c < 0 || within >= plan->chunks[size_t(c)].count) continue;
        const uint64_t g = base[size_t(c)] + within;
        // g is the record's place in the training set: with 1000000 positions the step is 5, and
        // places 0, 5, 10 and so on are sampled.
        if (g % step == 0) sample.push_back({g, block[j]});
      }
    }
  }
  std::sort(sample.begin(), sample.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &s : sample) plan->k_sample.push_back(s.second);
  return true;
}

// buffer_, size_ and capacity_ are declared in this order, so each is set before the next one
// reads it; held_ and loaded_ keep their default of true, so start_epoch reads no file.
TrainData::TrainData(std::vector<DataRecord> records)
    : buffer_(std::move(records)), size_(buffer_.size()), capacity_(size_) {}

TrainData::TrainData(const DataPlan &plan, uint64_t capacity)
    : files_(plan.files), chunks_(plan.chunks), size_(plan.train_positions),
      capacity_(capacity), held_(size_ <= capacity_), loaded_(false) {
  readers_.resize(files_.size());
  buffer_.reserve(size_t(held_ ? size_ : capacity_));
}

bool TrainData::read_chunk(const TrainChunk &c, std::string *error) {
  std::unique_ptr<DataReader> &reader = readers_[c.file];
  if (!reader) {
    reader = std::make_unique<DataReader>();
    if (!reader->start(files_[c.file], error)) return false;
  }
  if (!reader->seek(c.first) || !reader->next(size_t(c.count), &block_, error) || block_.size() != c.count) {
    // A short block can come without a message, and next_streamed's callers would take a false
    // with an empty one for the end of the stream.
    if (error->empty()) *error = "cannot read \"" + files_[c.file] + "\" again";
    return false;
  }
  return true;
}

bool TrainData::next_streamed(DataRecord *r, std::string *error) {
  while (block_pos_ == block_.size()) {
    if (next_chunk_ == order_.size()) return false;
    block_pos_ = 0;
    if (!read_chunk(chunks_[order_[next_chunk_++]], error)) return false;
  }
  *r = block_[block_pos_++];
  return true;
}

bool TrainData::start_epoch(std::mt19937_64 *rng, std::string *error) {
  pos_ = 0;
  if (held_) {
    // Read once, in the plan's order, and kept.
    for (; !loaded_ && next_chunk_ < chunks_.size(); next_chunk_++) {
      if (!read_chunk(chunks_[next_chunk_], error)) return false;
      buffer_.insert(buffer_.end(), block_.begin(), block_.end());
    }
    loaded_ = true;
    std::shuffle(buffer_.begin(), buffer_.end(), *rng);
    return true;
  }
  order_.resize(chunks_.size());
  for (size_t c = 0; c < order_.size(); c++) order_[c] = c;
  std::shuffle(order_.begin(), order_.end(), *rng);
  next_chunk_ = 0;
  block_.clear();
  block_pos_ = 0;
  buffer_.clear();
  DataRecord r;
  while (buffer_.size() < capacity_ && next_streamed(&r, error)) buffer_.push_back(r);
  return error->empty();
}

bool TrainData::next_batch(size_t n, std::mt19937_64 *rng, const DataRecord **batch, size_t *count,
                           std::string *error) {
  if (held_) {
    *count = std::min(n, buffer_.size() - pos_);
    *batch = buffer_.data() + pos_;
    pos_ += *count;
    return true;
  }
  // Each position of the batch is drawn from the whole buffer, and the
  // stream's next one takes its place.
  batch_.clear();
  DataRecord r;
  while (batch_.size() < n && !buffer_.empty()) {
    const size_t j = std::uniform_int_distribution<size_t>(0, buffer_.size() - 1)(*rng);
    batch_.push_back(buffer_[j]);
    if (next_streamed(&r, error)) {
      buffer_[j] = r;
    } else {
      // At the stream's end the last record fills the gap and the buffer shrinks, so the records
      // still in it are each handed out once.
      if (!error->empty()) return false;
      buffer_[j] = buffer_.back();
      buffer_.pop_back();
    }
  }
  *count = batch_.size();
  *batch = batch_.data();
  return true;
}
