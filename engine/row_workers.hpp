#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// A few threads that share out the rows of one large pixel job with the
// thread that asks for it, so a frame's heavy copies finish sooner. They run
// plain pixel loops only: no game code and no SDL calls.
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
  void work(int index);
  // Part `part` of `parts` of the rows.
  static std::pair<int, int> share(int rows, int part, int parts);

  std::vector<std::thread> threads_;
  // A forked child has none of the threads: it runs every job alone.
  long owner_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::uint64_t generation_ = 0;
  int pending_ = 0;
  bool stopping_ = false;
  void* job_ = nullptr;
  Call call_ = nullptr;
  int rows_ = 0;
};

}  // namespace engine
