#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound_system.hpp"

namespace sound_test {

constexpr double STEP = 1.0 / 60.0;

inline void putLe(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 8-bit PCM WAV at 8 kHz: tiny on disk, long enough that it never ends during a test.
inline void writeWav(const std::filesystem::path& file, double seconds) {
  const auto samples = static_cast<std::uint32_t>(seconds * 8000);
  std::vector<char> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  putLe(out, 36 + samples, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe(out, 16, 4);
  putLe(out, 1, 2);     // PCM
  putLe(out, 1, 2);     // mono
  putLe(out, 8000, 4);  // sample rate
  putLe(out, 8000, 4);  // byte rate
  putLe(out, 1, 2);     // block align
  putLe(out, 8, 2);     // bits per sample
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  putLe(out, samples, 4);
  for (std::uint32_t i = 0; i < samples; ++i) out.push_back(static_cast<char>(i % 32 < 16 ? 0x90 : 0x70));
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Sets an environment variable for the lifetime of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A game folder in the temp directory with a few generated sounds, and a sound system
// opened on the dummy audio driver.
class SoundFixture : public ::testing::Test {
 protected:
  static constexpr const char* BEEP = "assets/sounds/beep.wav";
  static constexpr const char* BOOP = "assets/sounds/boop.wav";
  static constexpr const char* THEME = "assets/music/theme.wav";
  static constexpr const char* OTHER_THEME = "assets/music/other.wav";
  static constexpr const char* MISSING = "assets/sounds/missing.wav";
  static constexpr const char* BROKEN = "assets/sounds/broken.wav";

  void SetUp() override {
    // A parameterized test's name holds a '/': one folder, not a folder in a folder left behind.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = std::filesystem::temp_directory_path() / ("pobi_sound_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(root_);
    writeWav(root_ / BEEP, 30.0);
    writeWav(root_ / BOOP, 30.0);
    writeWav(root_ / THEME, 30.0);
    writeWav(root_ / OTHER_THEME, 30.0);
    std::ofstream(root_ / BROKEN, std::ios::binary) << "this is not a wave file";
    sound_ = std::make_unique<engine::SoundSystem>();
    ASSERT_TRUE(sound_->init(root_.string()));
  }

  void TearDown() override {
    sound_.reset();
    std::filesystem::remove_all(root_);
  }

  void steps(int count) {
    for (int i = 0; i < count; ++i) sound_->update(STEP);
  }

  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  std::filesystem::path root_;
  std::unique_ptr<engine::SoundSystem> sound_;
};

}  // namespace sound_test
