#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/save_slot.hpp"

// Points the per-user storage at a fresh temporary folder and starts with no opened slots.
class SaveStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pobi-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_EQ(setenv("XDG_DATA_HOME", root_.c_str(), 1), 0);
    engine::SaveSlot::reset();
    engine::SaveSlot::setMeta("Quenby", "ThumpPobi");
  }

  void TearDown() override {
    engine::SaveSlot::reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // B/Quenby/ThumpPobi/ as the platform gives it.
  std::filesystem::path storage() const { return root_ / "Quenby" / "ThumpPobi"; }
  std::filesystem::path gameFile() const { return root_ / "Quenby" / "ThumpPobi.sol"; }
  std::filesystem::path legacyFile() const { return root_ / "Quenby" / "legacy.sol"; }

  static void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Every .sol file under the temporary root.
  std::size_t saveFileCount() const {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      if (entry.path().extension() == ".sol") ++n;
    }
    return n;
  }

  std::filesystem::path root_;
};

// The text a new saved record gets in the file, with nothing else at the top level.
inline constexpr const char* NEW_GAME_FILE =
    "oy7:slotOneoy5:speedi1y7:compassfy10:tavrenTalkzy9:shoonTalkzy10:lirrelTalkzy9:velkaTalkzy4:dicezy4:"
    "ringfy8:attemptszy5:livesi2y7:versioni2gg";
