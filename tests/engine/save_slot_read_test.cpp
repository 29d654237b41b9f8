// How the save is read at start: through the checked opener, within its bound, never waiting on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/save_slot.hpp"
#include "engine/save_test_support.hpp"
#include "support/stderr_capture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::SaveSlot;
using engine::Value;

using SaveSlotReadTest = SaveStorageTest;

constexpr std::uint64_t SAVE_BOUND = std::uint64_t{64} << 20;

// A readable save of exactly `size` bytes: one record holding a long note.
std::string saveOfSize(std::uint64_t size) {
  const std::string head = "oy4:notey";
  std::uint64_t note = size - head.size() - 2 - 1;  // "o...g" and the ':'
  while (head.size() + std::to_string(note).size() + 1 + note + 1 > size) --note;
  std::string text = head + std::to_string(note) + ":";
  text.append(note, 'a');
  text += 'g';
  return text;
}

struct SaveBoundCase {
  const char* name;
  std::uint64_t size;
  bool read;
};

TEST_F(SaveSlotReadTest, ASaveOfExactlyTheBoundIsReadOneByteMoreIsNot) {
  const std::vector<SaveBoundCase> cases = {
      {"one byte under", SAVE_BOUND - 1, true},
      {"exactly the bound", SAVE_BOUND, true},
      {"one byte over", SAVE_BOUND + 1, false},
  };
  for (const SaveBoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSlot::reset();
    const std::string text = saveOfSize(c.size);
    ASSERT_EQ(text.size(), c.size);
    writeFile(gameFile(), text);
    StderrCapture err;
    SaveSlot slot;
    ASSERT_TRUE(slot.bind("ThumpPobi"));
    const Value note = slot.data()->get("note");
    EXPECT_EQ(note.isString() ? note.asString().size() : 0u, c.read ? c.size - 19 : 0u);
    EXPECT_EQ(err.text().find(gameFile().string()) != std::string::npos, !c.read) << err.text();
  }
}

// A pipe takes the save's place and gives it back, again and again, while the save is read: at whatever
// moment it comes, no read waits for a writer. A read that does is set free by the guard, and fails the test.
TEST_F(SaveSlotReadTest, APipeSwappedInForTheSaveNeverHoldsTheReadUp) {
  const fs::path folder = gameFile().parent_path();
  const fs::path regular = folder / "regular", pipe = folder / "pipe";
  writeFile(regular, "oy4:dicei1g");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);

  std::atomic<bool> done = false;
  std::thread swapper([&] {
    const fs::path a = folder / "a.tmp", b = folder / "b.tmp";
    while (!done) {
      ::link(regular.c_str(), a.c_str());
      ::rename(a.c_str(), gameFile().c_str());
      ::link(pipe.c_str(), b.c_str());
      ::rename(b.c_str(), gameFile().c_str());
    }
  });
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<int> setFree = 0;
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    // Only a read that hangs lets this wait run out; a writer on the pipe then ends the read.
    if (finished.wait_for(lock, std::chrono::seconds(10), [&] { return done.load(); })) return;
    while (!finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return done.load(); })) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // opens only while a reader waits
      if (fd >= 0) {
        ++setFree;
        ::close(fd);
      }
    }
  });

  int fromFile = 0, empty = 0;
  {
    StderrCapture quiet;  // a refused pipe is told of every time
    for (int i = 0; i < 2000 && setFree == 0; ++i) {
      SaveSlot::reset();
      SaveSlot slot;
      if (!slot.bind("ThumpPobi")) {
        ADD_FAILURE() << "the slot did not open";
        break;
      }
      (slot.data()->empty() ? empty : fromFile) += 1;
    }
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  guard.join();
  swapper.join();
  EXPECT_EQ(setFree, 0) << "a read of the save waited for a writer on a pipe";
  // Both took the save's place while it was read.
  EXPECT_GT(fromFile, 0);
  EXPECT_GT(empty, 0);
}

}  // namespace
