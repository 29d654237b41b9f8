// The rows of a job are shared out so that every row is done exactly once,
// whatever the number of rows and threads, job after job.
#include "engine/row_workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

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

}  // namespace
