// The rows of a job are shared out so that every row is done exactly once,
// whatever the number of rows and threads, job after job, whether the helpers
// sleep between jobs or are still watching for the next one.
#include "engine/row_workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::microseconds;

TEST(RowWorkersTest, EveryRowIsDoneOnceForAnyShapeOfJob) {
  for (const int threads : {0, 1, 3, 7}) {
    engine::RowWorkers workers(threads);
    for (const int rows : {0, 1, 5, 63, 64, 65, 100, 1080, 1081}) {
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
// A watch of zero sends the helpers to sleep after every job, a long one
// keeps them watching, the usual one does some of each.
TEST(RowWorkersTest, JobsBackToBackMatchTheCallerDoingThemAlone) {
  constexpr int JOBS = 3000;
  for (const int threads : {1, 3, 7}) {
    for (const microseconds watch : {microseconds{0}, engine::RowWorkers::WATCH, microseconds{1000000}}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, watch " << watch.count() << " us");
      engine::RowWorkers workers(threads, watch);
      engine::RowWorkers alone(0);
      std::vector<std::uint32_t> shared(2000), single(2000);
      std::vector<std::atomic<int>> count(2000);
      for (int job = 0; job < JOBS; ++job) {
        // Row counts around the sharing limit and the number of pieces.
        const int rows = 64 + (job * 37) % 1900;
        for (int row = 0; row < rows; ++row) count[static_cast<std::size_t>(row)].store(0);
        const auto mark = [job](int row) { return static_cast<std::uint32_t>(job) * 2654435761u ^ row; };
        workers.run(rows, [&](int begin, int end) {
          for (int row = begin; row < end; ++row) {
            shared[static_cast<std::size_t>(row)] = mark(row);
            count[static_cast<std::size_t>(row)].fetch_add(1);
          }
        });
        alone.run(rows, [&](int begin, int end) {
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
}

// Helpers asleep or watching both stop when the workers go.
TEST(RowWorkersTest, WorkersStopWhetherTheirHelpersSleepOrWatch) {
  for (const microseconds watch : {microseconds{0}, microseconds{60000000}}) {
    for (int round = 0; round < 20; ++round) {
      engine::RowWorkers workers(3, watch);
      if (round % 2 == 0) workers.run(200, [](int, int) {});
    }
  }
  SUCCEED();
}

}  // namespace
