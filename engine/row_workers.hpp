#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that share out the rows of one large pixel job with the
// thread that asks for it, so a frame's heavy copies finish sooner. They run
// plain pixel loops only: no game code and no SDL calls.
//
// Every taker, the caller included, has its own band of rows, the same from
// job to job: the rows a thread drew are the rows it goes on to blend or
// scale, while their pixels are still in its own cache. A band goes out in
// small pieces, and a taker done with its own takes what is left of the
// others', from their far ends: a helper the system is slow to wake or
// holds up costs nothing but its share.
// Helpers sleep whenever no job is on offer, so an idle game costs nothing
// here. A job wakes only as many of them as its size pays for: waking a
// thread costs more than a small job's share of the work.
class RowWorkers {
 public:
  // Pixels a job needs for each taker it is shared among; a job of fewer
  // than two takers' worth runs on the caller alone.
  static constexpr long PIXELS_PER_TAKER = 1920L * 128;
  // The row width assumed when a job gives none: a row of the game area.
  static constexpr int FULL_ROW = 1920;

  // Threads besides the caller; 0 runs every job on the caller alone.
  explicit RowWorkers(int threads);
  // Stopping waits for every helper to end; a job never runs past it.
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The drawing's own: up to three helpers, fewer on small machines.
  static RowWorkers& shared();

  // Calls job(begin, end) on disjoint ranges that together cover [0, rows),
  // and returns once all of them are done. Each row is about rowWidth pixels
  // of work; small jobs stay on the caller. One caller at a time.
  template <typename Job>
  void run(int rows, int rowWidth, Job&& job) {
    runErased(rows, rowWidth, &job, [](void* f, int begin, int end) { (*static_cast<Job*>(f))(begin, end); });
  }
  template <typename Job>
  void run(int rows, Job&& job) {
    run(rows, FULL_ROW, std::forward<Job>(job));
  }

  // A frame's busy time, told by the game loop once the frame is done. While
  // frames stay light the caller does every job alone: waking and putting
  // helpers back to sleep costs more CPU than they save. A frame that took
  // SHARE_FROM_SECONDS or more has the next SHARED_FRAMES share their jobs.
  // Never told, every job is shared by its size alone.
  static constexpr double SHARE_FROM_SECONDS = 0.004;
  static constexpr int SHARED_FRAMES = 30;
  void frameDone(double busySeconds);
  // Whether jobs now go to the helpers at all.
  bool sharing() const { return sharedFramesLeft_ > 0; }

  int threads() const { return static_cast<int>(threads_.size()); }
  // Helpers asleep, waiting for a job.
  int sleepingHelpers() const { return sleeping_.load(); }
  // Helpers called to wake for jobs so far, all jobs together.
  long helpersWoken() const { return woken_.load(); }

 private:
  using Call = void (*)(void*, int, int);
  void runErased(int rows, int rowWidth, void* job, Call call);
  void work(int band);
  // Takes and does pieces of the job of this generation until none is left:
  // those of its own band first, then the others'.
  void takePieces(int own, std::uint32_t generation, void* job, Call call, int rows);
  // The caller, done with its pieces, waits for those still being done elsewhere.
  void awaitFinished();

  std::vector<std::thread> threads_;
  // A forked child has none of the threads: it runs every job alone.
  long owner_ = 0;
  // Helpers sleep here until a job or the stop.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<int> sleeping_{0};
  std::atomic<long> woken_{0};
  std::atomic<bool> stopping_{false};
  // The caller sleeps here until the last piece of its job is done.
  std::mutex doneMutex_;
  std::condition_variable done_;
  std::atomic<bool> callerWaiting_{false};
  // The job on offer: its generation is published after the rest of it.
  std::atomic<std::uint32_t> generation_{0};
  std::atomic<void*> job_{nullptr};
  std::atomic<Call> call_{nullptr};
  std::atomic<int> rows_{0};
  // Each band's pieces taken so far: the generation in the high half, so a
  // helper late for one job can never take a piece of the next; in the low
  // half those taken from the front (its owner's) in the low 16 bits and from
  // the back (the others') above them. While a job is put on offer the low
  // halves are CLOSED, so a helper that read part of the new job with the old
  // generation finds nothing to take.
  static constexpr std::uint32_t CLOSED = 0xFFFFFFFFu;
  // A cache line each: the takers count through their own bands side by side.
  struct alignas(64) Band {
    std::atomic<std::uint64_t> next{CLOSED};
  };
  std::unique_ptr<Band[]> bands_;
  std::atomic<int> finished_{0};
  // Frames left that share their jobs; the caller's own, like the jobs.
  int sharedFramesLeft_ = SHARED_FRAMES;
};

}  // namespace engine
