#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that share out the rows of one large pixel job with the
// thread that asks for it, so a frame's heavy copies finish sooner. They run
// plain pixel loops only: no game code and no SDL calls.
//
// The rows go out in small pieces that whoever is free takes next, the caller
// included: a helper the system is slow to wake costs nothing but its share.
class RowWorkers {
 public:
  // Threads besides the caller; 0 runs every job on the caller alone.
  explicit RowWorkers(int threads);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The drawing's own: up to three helpers, fewer on small machines.
  static RowWorkers& shared();

  // Calls job(begin, end) on disjoint ranges that together cover [0, rows),
  // and returns once all of them are done. Small jobs stay on the caller.
  template <typename Job>
  void run(int rows, Job&& job) {
    runErased(rows, &job, [](void* f, int begin, int end) { (*static_cast<Job*>(f))(begin, end); });
  }

  int threads() const { return static_cast<int>(threads_.size()); }

 private:
  using Call = void (*)(void*, int, int);
  void runErased(int rows, void* job, Call call);
  void work();
  // Takes and does pieces of the job of this generation until none is left.
  void takePieces(std::uint32_t generation, void* job, Call call, int rows, int pieces);

  std::vector<std::thread> threads_;
  // A forked child has none of the threads: it runs every job alone.
  long owner_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // The job on offer, read under the mutex together with its generation.
  std::uint32_t generation_ = 0;
  void* job_ = nullptr;
  Call call_ = nullptr;
  int rows_ = 0, pieces_ = 0;
  // The generation in the high half and the next piece in the low half: a
  // helper late for one job can never take a piece of the next.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<int> finished_{0};
};

}  // namespace engine
