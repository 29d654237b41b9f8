// Quit in the pause overlay ends the process at once with exit code 0 and
// writes nothing, while the ordinary way out would have saved the progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/record.hpp"
#include "engine/state.hpp"
#include "shell/application_main.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/game.hpp"
#include "shell/settings_sub_state.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* SAVED = "oy7:slotOneoy4:dicei12gg";

using process::readFile;

class QuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pobi-quit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "Quenby");
    std::ofstream(save(), std::ios::binary) << SAVED;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path save() const { return root_ / "Quenby" / "ThumpPobi.sol"; }

  // Play loads the saved record, some progress is made, and the pause overlay is opened.
  static SettingsSubState* progressThenPause(Harness& h) {
    h.step(2);
    h.tapKey(engine::Key::SPACE);
    if (!Game::data) return nullptr;
    // Past the next screen's fade-in.
    h.step();
    if (!h.stepUntil([&] { return h.state()->subState() == nullptr; }, 60)) return nullptr;
    Game::data->set("dice", engine::Value(40.0));
    h.state()->openSubState(std::make_unique<SettingsSubState>());
    h.step(3);
    return dynamic_cast<SettingsSubState*>(h.state()->subState());
  }

  fs::path root_;
};

TEST_F(QuitTest, ClosingTheWindowWouldSaveTheProgress) {
  Harness::Options options;
  options.dataHome = root_.string();
  Harness h(options);
  ASSERT_NE(progressThenPause(h), nullptr);
  ApplicationMain::application()->exit(0);
  const auto written = readFile(save());
  ASSERT_TRUE(written.has_value());
  EXPECT_NE(*written, SAVED);
  EXPECT_NE(written->find("dicei40"), std::string::npos) << *written;
}

TEST_F(QuitTest, QuitEndsTheProcessWithZeroAndWritesNothing) {
  const fs::path home = root_;
  EXPECT_EXIT(
      {
        Harness::Options options;
        options.dataHome = home.string();
        Harness h(options);
        // The real way out, not the test's stand-in.
        SettingsSubState::quitOverride = nullptr;
        SettingsSubState* s = progressThenPause(h);
        if (!s) std::_Exit(3);
        s->menu->focus = static_cast<int>(s->buttons.size()) - 1;
        h.tapKey(engine::Key::SPACE);
        // Still here: Quit did not end the process.
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(save()), SAVED);
}

}  // namespace
