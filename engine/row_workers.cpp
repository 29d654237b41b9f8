#include "engine/row_workers.hpp"

#include <unistd.h>

#include <algorithm>

namespace engine {

namespace {
// Below this many rows a job is not worth waking anyone for.
constexpr int MIN_ROWS_TO_SHARE = 64;
}  // namespace

RowWorkers::RowWorkers(int threads) : owner_(static_cast<long>(getpid())) {
  for (int i = 0; i < std::max(0, threads); ++i) threads_.emplace_back([this, i] { work(i); });
}

RowWorkers::~RowWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

RowWorkers& RowWorkers::shared() {
  static RowWorkers workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3));
  return workers;
}

std::pair<int, int> RowWorkers::share(int rows, int part, int parts) {
  const auto at = [&](int p) { return static_cast<int>(static_cast<long long>(rows) * p / parts); };
  return {at(part), at(part + 1)};
}

void RowWorkers::runErased(int rows, void* job, Call call) {
  if (rows <= 0) return;
  if (threads_.empty() || rows < MIN_ROWS_TO_SHARE || static_cast<long>(getpid()) != owner_) {
    call(job, 0, rows);
    return;
  }
  const int parts = threads() + 1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    call_ = call;
    rows_ = rows;
    pending_ = threads();
    ++generation_;
  }
  wake_.notify_all();
  const auto [begin, end] = share(rows, 0, parts);
  call(job, begin, end);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  job_ = nullptr;
}

void RowWorkers::work(int index) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    void* job = job_;
    const Call call = call_;
    const auto [begin, end] = share(rows_, index + 1, threads() + 1);
    lock.unlock();
    if (begin < end) call(job, begin, end);
    lock.lock();
    if (--pending_ == 0) done_.notify_one();
  }
}

}  // namespace engine
