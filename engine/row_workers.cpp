#include "engine/row_workers.hpp"

#include <unistd.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
// Pieces each taker's band of a job is cut into.
constexpr int PIECES_PER_TAKER = 8;
// Checks the caller makes for the last pieces before it sleeps: a piece
// takes a few microseconds, about what going to sleep and being woken costs.
constexpr int CHECKS_BEFORE_SLEEP = 256;

void relax() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}
}  // namespace

RowWorkers::RowWorkers(int threads)
    : owner_(static_cast<long>(getpid())), bands_(std::make_unique<Band[]>(std::max(0, threads) + 1)) {
  // The caller takes band 0; the helpers the ones after it.
  for (int i = 0; i < std::max(0, threads); ++i) threads_.emplace_back([this, i] { work(i + 1); });
}

RowWorkers::~RowWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true);
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

RowWorkers& RowWorkers::shared() {
  static RowWorkers workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3));
  return workers;
}

void RowWorkers::takePieces(int own, std::uint32_t generation, void* job, Call call, int rows) {
  const int takers = threads() + 1;
  const int pieces = takers * PIECES_PER_TAKER;
  for (int i = 0; i < takers; ++i) {
    const int band = (own + i) % takers;
    // Its own band from the front, the others' from the back: a taker late
    // for its band loses the rows it would have come to last.
    const bool mine = band == own;
    std::atomic<std::uint64_t>& next = bands_[static_cast<std::size_t>(band)].next;
    std::uint64_t seen = next.load();
    for (;;) {
      if (static_cast<std::uint32_t>(seen >> 32) != generation) return;
      const std::uint32_t front = static_cast<std::uint32_t>(seen & 0xFFFFu);
      const std::uint32_t back = static_cast<std::uint32_t>((seen >> 16) & 0xFFFFu);
      if (front + back >= static_cast<std::uint32_t>(PIECES_PER_TAKER)) break;
      if (!next.compare_exchange_weak(seen, seen + (mine ? 1u : 1u << 16))) continue;
      const int piece = static_cast<int>(mine ? front : PIECES_PER_TAKER - 1 - back);
      const int p = band * PIECES_PER_TAKER + piece;
      const auto at = [&](int q) { return static_cast<int>(static_cast<long long>(rows) * q / pieces); };
      // More takers than rows leaves some pieces empty.
      if (at(p) < at(p + 1)) call(job, at(p), at(p + 1));
      if (finished_.fetch_add(1) + 1 == pieces && own != 0 && callerWaiting_.load()) {
        // The lock makes sure the caller is either still to look at the
        // count or already waiting for this call.
        { std::lock_guard<std::mutex> lock(doneMutex_); }
        done_.notify_one();
      }
      seen = next.load();
    }
  }
}

void RowWorkers::runErased(int rows, int rowWidth, void* job, Call call) {
  if (rows <= 0) return;
  const long pixels = static_cast<long>(rows) * std::max(1, rowWidth);
  const int helpers = static_cast<int>(std::min<long>(threads(), pixels / PIXELS_PER_TAKER - 1));
  if (helpers <= 0 || !sharing() || static_cast<long>(getpid()) != owner_) {
    call(job, 0, rows);
    return;
  }
  const int takers = threads() + 1;
  const std::uint32_t generation = generation_.load() + 1;
  const std::uint64_t open = static_cast<std::uint64_t>(generation) << 32;
  // Closed first: a helper still holding the last generation takes nothing
  // while the new job is written.
  for (int band = 0; band < takers; ++band) bands_[static_cast<std::size_t>(band)].next.store(open | CLOSED);
  job_.store(job);
  call_.store(call);
  rows_.store(rows);
  finished_.store(0);
  for (int band = 0; band < takers; ++band) bands_[static_cast<std::size_t>(band)].next.store(open);
  {
    // Under the lock: a helper about to sleep either sees the new generation
    // or is already waiting for the calls below.
    std::lock_guard<std::mutex> lock(mutex_);
    generation_.store(generation);
  }
  // The bands of helpers left asleep go to those awake, from their far ends.
  for (int i = 0; i < helpers; ++i) wake_.notify_one();
  woken_.fetch_add(helpers);
  takePieces(0, generation, job, call, rows);
  awaitFinished();
}

void RowWorkers::frameDone(double busySeconds) {
  if (busySeconds >= SHARE_FROM_SECONDS)
    sharedFramesLeft_ = SHARED_FRAMES;
  else if (sharedFramesLeft_ > 0)
    --sharedFramesLeft_;
}

void RowWorkers::awaitFinished() {
  const int pieces = (threads() + 1) * PIECES_PER_TAKER;
  for (int check = 0; check < CHECKS_BEFORE_SLEEP; ++check) {
    if (finished_.load() == pieces) return;
    relax();
  }
  std::unique_lock<std::mutex> lock(doneMutex_);
  callerWaiting_.store(true);
  done_.wait(lock, [&] { return finished_.load() == pieces; });
  callerWaiting_.store(false);
}

void RowWorkers::work(int band) {
  std::uint32_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      sleeping_.fetch_add(1);
      wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen; });
      sleeping_.fetch_sub(1);
      if (stopping_.load()) return;
    }
    seen = generation_.load();
    // Read after the generation: the job of that generation or a later one,
    // and the pieces of a later one are never taken with this generation.
    void* job = job_.load();
    const Call call = call_.load();
    takePieces(band, seen, job, call, rows_.load());
  }
}

}  // namespace engine
