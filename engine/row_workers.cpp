#include "engine/row_workers.hpp"

#include <unistd.h>

#include <algorithm>

namespace engine {

namespace {
// Below this many rows a job is not worth waking anyone for.
constexpr int MIN_ROWS_TO_SHARE = 64;
// Pieces a job is cut into for each taker.
constexpr int PIECES_PER_TAKER = 4;
}  // namespace

RowWorkers::RowWorkers(int threads) : owner_(static_cast<long>(getpid())) {
  for (int i = 0; i < std::max(0, threads); ++i) threads_.emplace_back([this] { work(); });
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

void RowWorkers::takePieces(std::uint32_t generation, void* job, Call call, int rows, int pieces) {
  std::uint64_t seen = next_.load();
  for (;;) {
    if (static_cast<std::uint32_t>(seen >> 32) != generation) return;
    const int piece = static_cast<int>(seen & 0xFFFFFFFFu);
    if (piece >= pieces) return;
    if (!next_.compare_exchange_weak(seen, seen + 1)) continue;
    const auto at = [&](int p) { return static_cast<int>(static_cast<long long>(rows) * p / pieces); };
    call(job, at(piece), at(piece + 1));
    finished_.fetch_add(1);
    seen = next_.load();
  }
}

void RowWorkers::runErased(int rows, void* job, Call call) {
  if (rows <= 0) return;
  if (threads_.empty() || rows < MIN_ROWS_TO_SHARE || static_cast<long>(getpid()) != owner_) {
    call(job, 0, rows);
    return;
  }
  const int pieces = std::min(rows, (threads() + 1) * PIECES_PER_TAKER);
  std::uint32_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    generation = ++generation_;
    job_ = job;
    call_ = call;
    rows_ = rows;
    pieces_ = pieces;
    finished_.store(0);
    next_.store(static_cast<std::uint64_t>(generation) << 32);
  }
  wake_.notify_all();
  takePieces(generation, job, call, rows, pieces);
  // Every piece is taken; wait for those still being done elsewhere.
  while (finished_.load() < pieces) std::this_thread::yield();
}

void RowWorkers::work() {
  std::uint32_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    void* job = job_;
    const Call call = call_;
    const int rows = rows_, pieces = pieces_;
    lock.unlock();
    takePieces(seen, job, call, rows, pieces);
    lock.lock();
  }
}

}  // namespace engine
