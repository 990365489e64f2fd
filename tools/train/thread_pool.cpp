/*
 * Hands one job at a time to threads that sleep between jobs: run publishes the job, a count and a
 * new round under the mutex, does share 0 itself, then waits until serve has counted the other
 * shares done.
 */
#include "thread_pool.h"

ThreadPool::ThreadPool(int n) {
  for (int t = 1; t < n; t++) threads_.emplace_back(&ThreadPool::serve, this, t);
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread &t : threads_) t.join();
}

void ThreadPool::run(const std::function<void(int)> &f) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    job_ = &f;
    busy_ = int(threads_.size());
    round_++;
  }
  wake_.notify_all();
  f(0);
  std::unique_lock<std::mutex> hold(mutex_);
  done_.wait(hold, [this] { return busy_ == 0; });
  job_ = nullptr;
}

void ThreadPool::serve(int t) {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)> *job;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      // A thread not yet waiting at the notify still sees the new round here.
      wake_.wait(hold, [&] { return quit_ || round_ != seen; });
      if (quit_) return;
      seen = round_;
      job = job_;
    }
    (*job)(t);
    std::lock_guard<std::mutex> hold(mutex_);
    if (--busy_ == 0) done_.notify_one();
  }
}
