// The X server going away under the loop: between frames (the event poll, the frame's hand-over) the
// record is whole and the save slots' exit write runs; inside a frame, once a frame threw, or after an error
// report, the save stays as it was. No other exit handler runs, as they may touch the display. Each case runs
// in a process of its own with an X server of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/application.hpp"
#include "engine/renderer.hpp"
#include "engine/save_slot.hpp"
#include "engine/window_attributes.hpp"
#include "support/process.hpp"

namespace fs = std::filesystem;

namespace {

struct LossCase {
  const char* name;
  // Runs the loop's work, calling `cut` (the server ends) at some point in it.
  void (*run)(engine::Application& app, const std::function<void()>& cut);
  // Whether the save slots' exit write ran before the end.
  bool written;
};

void drawFrame(engine::Application& app) {
  static engine::Color shade = 0xFF102030;
  shade ^= 0x00FFFFFF;
  app.renderer().clear(shade);
}

const LossCase CASES[] = {
    {"InTheEventPoll",
     [](engine::Application& app, const std::function<void()>& cut) {
       app.setFrameHandler([&app](double) { drawFrame(app); });
       app.runFrame(1.0 / 60);
       cut();
       app.pumpEvents();
     },
     true},
    {"AtTheFramesHandOver",
     [](engine::Application& app, const std::function<void()>& cut) {
       app.setFrameHandler([&app, &cut](double) {
         drawFrame(app);
         cut();
       });
       app.runFrame(1.0 / 60);
       app.pumpEvents();
     },
     true},
    {"InsideAFrame",
     [](engine::Application& app, const std::function<void()>& cut) {
       app.setFrameHandler([&app, &cut](double) {
         cut();
         // Asks the window system for the window's size on the way.
         app.setFullscreen(true);
       });
       app.runFrame(1.0 / 60);
     },
     false},
    {"AfterAFrameThrew",
     [](engine::Application& app, const std::function<void()>& cut) {
       app.setFrameHandler([](double) { throw std::runtime_error("a step failed"); });
       try {
         app.runFrame(1.0 / 60);
       } catch (const std::runtime_error&) {
       }
       cut();
       app.pumpEvents();
     },
     false},
    {"AfterAnErrorReport",
     [](engine::Application& app, const std::function<void()>& cut) {
       app.setFrameHandler([&app](double) { drawFrame(app); });
       app.runFrame(1.0 / 60);
       cut();
       // The error box cannot open without the server, and the report goes on to stderr.
       engine::Application::showError("a step failed");
       app.pumpEvents();
     },
     false},
};

class XvfbDisplayLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    // The death test's process runs this again: it takes the folder its parent named.
    if (const char* inherited = std::getenv(FOLDER_VARIABLE)) {
      folder_ = inherited;
    } else {
      folder_ = fs::temp_directory_path() / ("pobi-display-loss-" + std::to_string(getpid()));
      setenv(FOLDER_VARIABLE, folder_.c_str(), 1);
    }
    style_ = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override {
    GTEST_FLAG_SET(death_test_style, style_);
    unsetenv(FOLDER_VARIABLE);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  static constexpr const char* FOLDER_VARIABLE = "POBI_DISPLAY_LOSS_FOLDER";
  // The saves, and the mark an exit handler leaves.
  fs::path folder_;
  std::string style_;
};

TEST_F(XvfbDisplayLossTest, TheExitWriteRunsOnlyWhenTheRecordIsWholeAndNoExitHandlerRuns) {
  const fs::path save = folder_ / "Quenby" / "ThumpPobi.sol";
  const fs::path handlerMark = folder_ / "handler-ran";
  for (const LossCase& c : CASES) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_);
    EXPECT_EXIT(
        {
          process::XServer x = process::startXvfb();
          if (x.pid <= 0) std::_Exit(3);
          setenv("DISPLAY", x.display.c_str(), 1);
          setenv("SDL_VIDEODRIVER", "x11", 1);
          setenv("SDL_AUDIODRIVER", "dummy", 1);
          engine::Application::prepareProcess();
          engine::Application::setDirectoryOverride(POBI_GAME_DIR);
          engine::Application app;
          engine::WindowAttributes attributes;
          attributes.width = 320;
          attributes.height = 180;
          attributes.context.hardware = false;
          app.createWindow(attributes);
          setenv("XDG_DATA_HOME", folder_.c_str(), 1);
          engine::SaveSlot::reset();
          engine::SaveSlot::setMeta("Quenby", "ThumpPobi");
          engine::SaveSlot slot;
          if (!slot.bind("ThumpPobi")) std::_Exit(5);
          slot.data()->set("dice", engine::Value(12));
          app.onExit([path = handlerMark] { std::ofstream(path) << "ran"; });
          c.run(app, [&x] { process::stopXvfb(x); });
          // Still here: the lost display went unnoticed.
          std::_Exit(4);
        },
        ::testing::ExitedWithCode(1), "display connection was lost");
    EXPECT_EQ(fs::exists(save), c.written);
    if (c.written) {
      EXPECT_EQ(process::readFile(save), "oy4:dicei12g");
    }
    EXPECT_FALSE(fs::exists(handlerMark));
  }
}

}  // namespace
