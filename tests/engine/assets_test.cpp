#include "engine/assets.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/texture.hpp"
#include "support/harness.hpp"

namespace {

// Collects the program's log lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    SDL_LogGetOutputFunction(&oldFn_, &oldData_);
    SDL_LogSetOutputFunction(
        [](void* self, int, SDL_LogPriority, const char* message) {
          static_cast<LogCapture*>(self)->lines.emplace_back(message);
        },
        this);
  }
  ~LogCapture() { SDL_LogSetOutputFunction(oldFn_, oldData_); }
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  SDL_LogOutputFunction oldFn_ = nullptr;
  void* oldData_ = nullptr;
};

TEST(AssetsTest, MissingPictureIsAVisiblePlaceholderWithOneWarning) {
  Harness h;
  LogCapture log;
  engine::Assets& assets = h.game().assets();
  const auto first = assets.image("assets/images/no_such_picture.png");
  const auto again = assets.image("assets/images/no_such_picture.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_TRUE(first->placeholder);
  EXPECT_GT(first->width(), 0);
  EXPECT_GT(first->height(), 0);
  EXPECT_EQ(log.count("no_such_picture.png"), 1);

  // A picture that is there is no placeholder and says nothing.
  const auto real = assets.image("assets/images/pointer.png");
  ASSERT_NE(real, nullptr);
  EXPECT_FALSE(real->placeholder);
  EXPECT_EQ(log.count("pointer.png"), 0);
}

}  // namespace
