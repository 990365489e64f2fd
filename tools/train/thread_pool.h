// The trainer's threads, started once for the whole run: each batch's
// gradient, each step of the optimiser and each loss over the validation
// set hand the same threads their share, instead of starting new ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
 public:
  // n threads in all: the caller's and n - 1 of the pool's.
  explicit ThreadPool(int n);
  ~ThreadPool();
  ThreadPool(const ThreadPool &) = delete;
  ThreadPool &operator=(const ThreadPool &) = delete;
  int size() const { return int(threads_.size()) + 1; }
  // Runs f(t) for t in 0..size()-1, f(0) on the caller's thread, and returns
  // once every one has returned.
  void run(const std::function<void(int)> &f);

 private:
  void serve(int t);
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)> *job_ = nullptr;
  uint64_t round_ = 0;  // counts the jobs handed out, so a thread takes each once
  int busy_ = 0;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};
