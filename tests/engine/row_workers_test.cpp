// The rows of a job are shared out so that every row is done exactly once,
// whatever the number of rows and threads, job after job; small jobs stay on
// the caller, helpers sleep between jobs and stopping leaves none behind.
#include "engine/row_workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::RowWorkers;

// The process's threads by id.
std::set<std::string> processTasks() {
  std::set<std::string> tasks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    tasks.insert(entry.path().filename().string());
  return tasks;
}

// Workers with the ids of their helper threads, told apart from the rest of
// the process by the threads that came with them.
struct Watched {
  explicit Watched(int threads) {
    const std::set<std::string> before = processTasks();
    workers = std::make_unique<RowWorkers>(threads);
    for (const std::string& task : processTasks())
      if (!before.count(task)) helpers.push_back(task);
  }
  std::unique_ptr<RowWorkers> workers;
  std::vector<std::string> helpers;
};

// Whether the system has the thread asleep rather than running or ready to.
bool sleepingTask(const std::string& task) {
  std::ifstream stat("/proc/self/task/" + task + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// Helpers go to sleep once a job is done; a helper that keeps watching for
// work (spinning or yielding) never does. Waits a bounded number of turns,
// not a time.
bool allAsleep(const Watched& w) {
  for (long turn = 0; turn < 200'000; ++turn) {
    bool asleep = w.workers->sleepingHelpers() == w.workers->threads();
    for (const std::string& task : w.helpers) asleep = asleep && sleepingTask(task);
    if (asleep) return true;
    std::this_thread::yield();
  }
  return false;
}

TEST(RowWorkersTest, EveryRowIsDoneOnceForAnyShapeOfJob) {
  for (const int threads : {0, 1, 3, 7}) {
    RowWorkers workers(threads);
    for (const int rows : {0, 1, 5, 31, 32, 33, 63, 64, 65, 100, 1080, 1081}) {
      for (int repeat = 0; repeat < 20; ++repeat) {
        std::vector<std::atomic<int>> done(static_cast<std::size_t>(rows));
        workers.run(rows, [&](int begin, int end) {
          ASSERT_LE(0, begin);
          ASSERT_LE(begin, end);
          ASSERT_LE(end, rows);
          for (int row = begin; row < end; ++row) ++done[static_cast<std::size_t>(row)];
        });
        for (int row = 0; row < rows; ++row)
          ASSERT_EQ(done[static_cast<std::size_t>(row)].load(), 1)
              << "row " << row << " of " << rows << " with " << threads << " threads";
      }
    }
  }
}

// Thousands of short jobs back to back, each leaving its own mark on every
// row: a helper that takes a piece of a job already finished (or runs the
// next job's piece with the last one's rows) shows as a wrong mark or count.
// Rows of different widths wake one helper for some jobs, all for others,
// so helpers left asleep for one job meet the next.
TEST(RowWorkersTest, JobsBackToBackMatchTheCallerDoingThemAlone) {
  constexpr int JOBS = 3000;
  for (const int threads : {1, 3, 7}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    RowWorkers workers(threads);
    RowWorkers alone(0);
    std::vector<std::uint32_t> shared(2000), single(2000);
    std::vector<std::atomic<int>> count(2000);
    for (int job = 0; job < JOBS; ++job) {
      // Row counts around the sharing limit and the number of pieces.
      const int rows = 64 + (job * 37) % 1900;
      const int width = (job % 3 == 0) ? 1920 : (job % 3 == 1) ? 700 : 64;
      for (int row = 0; row < rows; ++row) count[static_cast<std::size_t>(row)].store(0);
      const auto mark = [job](int row) { return static_cast<std::uint32_t>(job) * 2654435761u ^ row; };
      workers.run(rows, width, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
          shared[static_cast<std::size_t>(row)] = mark(row);
          count[static_cast<std::size_t>(row)].fetch_add(1);
        }
      });
      alone.run(rows, width, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) single[static_cast<std::size_t>(row)] = mark(row);
      });
      for (int row = 0; row < rows; ++row) {
        ASSERT_EQ(count[static_cast<std::size_t>(row)].load(), 1) << "job " << job << " row " << row;
        ASSERT_EQ(shared[static_cast<std::size_t>(row)], single[static_cast<std::size_t>(row)])
            << "job " << job << " row " << row;
      }
    }
  }
}

// A job wakes as many helpers as its size pays for, and a small one none:
// it runs whole, in one call, on the caller's own thread.
TEST(RowWorkersTest, HelpersWokenFollowTheSizeOfTheJob) {
  struct Case {
    int rows, width, helpers;
  };
  constexpr long TAKER = RowWorkers::PIXELS_PER_TAKER;
  const Case cases[] = {
      {1, 1920, 0},
      {33, 1920, 0},                                      // a sprite's strip of the frame
      {static_cast<int>(2 * TAKER / 1920) - 1, 1920, 0},  // a row short of two takers
      {static_cast<int>(2 * TAKER / 1920), 1920, 1},      // exactly two takers' worth
      {static_cast<int>(2 * TAKER / 1920), 0, 0},         // rows without width
      {400, 300, 0},                                      // a big sprite: 120000 pixels
      {1080, 200, 0},                                     // a tall strip
      {1080, 700, 2},                                     // three takers' worth
      {720, 1280, 2},                                     // the window's worth
      {1080, 1920, 3},                                    // the whole frame, all helpers
  };
  Watched watched(3);
  ASSERT_EQ(watched.helpers.size(), 3u);
  RowWorkers& workers = *watched.workers;
  ASSERT_TRUE(allAsleep(watched));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.width);
    const long before = workers.helpersWoken();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> calls{0}, rowsDone{0};
    std::atomic<bool> elsewhere{false};
    workers.run(c.rows, c.width, [&](int begin, int end) {
      ++calls;
      rowsDone += end - begin;
      if (std::this_thread::get_id() != caller) elsewhere = true;
    });
    EXPECT_EQ(workers.helpersWoken() - before, c.helpers);
    EXPECT_EQ(rowsDone.load(), c.rows);
    if (c.helpers == 0) {
      EXPECT_EQ(calls.load(), 1);
      EXPECT_FALSE(elsewhere.load());
    }
    EXPECT_TRUE(allAsleep(watched));
  }
}

// Light frames leave every job to the caller; a heavy one has the next frames
// share theirs again, until enough light ones have passed.
TEST(RowWorkersTest, OnlyFramesNearTheirBudgetShareTheirJobs) {
  constexpr double HEAVY = RowWorkers::SHARE_FROM_SECONDS, LIGHT = HEAVY * 0.99;
  constexpr int FRAMES = RowWorkers::SHARED_FRAMES;
  const struct {
    const char* name;
    std::vector<std::pair<double, int>> frames;  // busy time, that many frames in a row
    bool sharing;
  } cases[] = {
      {"never told", {}, true},
      {"light frames, one short", {{LIGHT, FRAMES - 1}}, true},
      {"light frames", {{LIGHT, FRAMES}}, false},
      {"one heavy frame after light ones", {{LIGHT, FRAMES}, {HEAVY, 1}}, true},
      {"light ones after it, one short", {{LIGHT, FRAMES}, {HEAVY, 1}, {LIGHT, FRAMES - 1}}, true},
      {"light ones after it", {{LIGHT, FRAMES}, {HEAVY, 1}, {LIGHT, FRAMES}}, false},
      {"a heavy frame starts the count again", {{LIGHT, FRAMES - 1}, {HEAVY, 1}, {LIGHT, FRAMES - 1}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watched watched(3);
    RowWorkers& workers = *watched.workers;
    for (const auto& [busy, count] : c.frames)
      for (int i = 0; i < count; ++i) workers.frameDone(busy);
    EXPECT_EQ(workers.sharing(), c.sharing);
    // The whole frame: all helpers when sharing, none otherwise.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> rowsDone{0};
    std::atomic<bool> elsewhere{false};
    const long before = workers.helpersWoken();
    workers.run(1080, 1920, [&](int begin, int end) {
      rowsDone += end - begin;
      if (std::this_thread::get_id() != caller) elsewhere = true;
    });
    EXPECT_EQ(rowsDone.load(), 1080);
    EXPECT_EQ(workers.helpersWoken() - before, c.sharing ? 3 : 0);
    if (!c.sharing) {
      EXPECT_FALSE(elsewhere.load());
    }
  }
}

// Between jobs every helper sleeps; none keeps watching for the next job.
TEST(RowWorkersTest, HelpersSleepWhenNoJobIsOnOffer) {
  for (const int threads : {1, 3, 7}) {
    Watched watched(threads);
    ASSERT_EQ(watched.helpers.size(), static_cast<std::size_t>(threads));
    RowWorkers& workers = *watched.workers;
    EXPECT_TRUE(allAsleep(watched)) << threads << " threads, before any job";
    for (int job = 0; job < 50; ++job) {
      std::atomic<int> rows{0};
      workers.run(1080, [&](int begin, int end) { rows += end - begin; });
      ASSERT_EQ(rows.load(), 1080);
      ASSERT_TRUE(allAsleep(watched)) << threads << " threads, after job " << job;
    }
  }
}

// Whether the thread has ended. A thread just joined may still be listed
// for a moment while the system reaps it, so this allows a bounded number of
// turns for that, never a time.
bool taskEnded(const std::string& task) {
  for (long turn = 0; turn < 200'000; ++turn) {
    std::ifstream stat("/proc/self/task/" + task + "/stat");
    if (!stat) return true;
    std::this_thread::yield();
  }
  return false;
}

// Stopping keeps what it promises, with helpers asleep or still on their way
// back to sleep: every job handed out was done whole, and no helper thread is
// left running afterwards.
TEST(RowWorkersTest, WorkersStopWhetherTheirHelpersSleepOrWatch) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<long> rowsDone{0};
    long rowsAsked = 0;
    std::vector<std::string> helpers;
    {
      Watched watched(3);
      ASSERT_EQ(watched.helpers.size(), 3u);
      helpers = watched.helpers;
      for (int job = 0; job < round % 4; ++job) {
        watched.workers->run(1080, [&](int begin, int end) { rowsDone += end - begin; });
        rowsAsked += 1080;
      }
      if (round % 2 == 0) {
        EXPECT_TRUE(allAsleep(watched));
      }
    }
    EXPECT_EQ(rowsDone.load(), rowsAsked) << "round " << round;
    for (const std::string& task : helpers)
      EXPECT_TRUE(taskEnded(task)) << "round " << round << ", task " << task;
  }
}

}  // namespace
