#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/stderr_capture.hpp"

namespace {

TEST(LogTest, WarningsAndErrorsReachStderr) {
  StderrCapture err;
  engine::Log::warn("a warning about %s", "the sound");
  engine::Log::error("an error number %d", 7);
  EXPECT_NE(err.text().find("a warning about the sound"), std::string::npos) << err.text();
  EXPECT_NE(err.text().find("an error number 7"), std::string::npos) << err.text();
}

// SDL shows only critical messages in most of its categories, so a message logged past the game's log
// never reaches the person running the game.
TEST(LogTest, NoGameCodeLogsPastIt) {
  const std::filesystem::path source = POBI_SOURCE_DIR;
  for (const char* folder : {"engine", "shell", "play", "hub", "chat"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      if (!entry.is_regular_file() || entry.path() == source / "engine" / "log.cpp") continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      EXPECT_EQ(text.str().find("SDL_Log"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
