// The platform layer's own choices: when a closed terminal ends the game, and how long the window's real
// size is watched after a full-screen switch.
#include "engine/application.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <stdexcept>

#include "engine/save_slot.hpp"
#include "shell/application_main.hpp"
#include "support/harness.hpp"

namespace {

// SIGHUP as the game was started with: the default (a terminal's child) or ignored (nohup).
class HangupTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { std::signal(SIGHUP, GetParam() ? SIG_IGN : SIG_DFL); }
  void TearDown() override { std::signal(SIGHUP, SIG_DFL); }
};

TEST_P(HangupTest, AClosedTerminalEndsTheGameUnlessItWasStartedToOutliveIt) {
  const bool ignoredAtStart = GetParam();
  Harness h;
  engine::Application& app = *ApplicationMain::application();
  h.step();
  ASSERT_TRUE(app.pumpEvents());
  raise(SIGHUP);
  h.step();
  EXPECT_EQ(app.pumpEvents(), ignoredAtStart)
      << "SIGHUP " << (ignoredAtStart ? "ignored" : "not ignored") << " when the game started";
}

INSTANTIATE_TEST_SUITE_P(Start, HangupTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderNohup" : "FromATerminal";
                         });

// A window manager may grant a full-screen switch some frames later, and the size it then gives can come
// with no event the game sees (SDL drops one that repeats the size it asked for): the window's real size
// is asked for again frame by frame for a while after the switch.
TEST(FullScreenSizeWatchTest, ASizeGrantedAFewFramesAfterTheSwitchIsTaken) {
  Harness::Options options;
  options.args = {"--window-width=1280", "--window-height=720"};
  Harness h(options);
  engine::Application& app = *ApplicationMain::application();
  SDL_Window* window = SDL_GetWindowFromID(app.windowId());
  ASSERT_NE(window, nullptr);
  h.step();
  app.setFullscreen(false);
  h.step(5);
  int w = 0, height = 0;
  app.windowSize(w, height);
  ASSERT_EQ(w, 1280);
  // The window system's late answer, its events lost.
  SDL_SetWindowSize(window, 1000, 600);
  SDL_FlushEvent(SDL_WINDOWEVENT);
  h.step(10);
  app.windowSize(w, height);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(height, 600);
}

// The loop's part in the exit write: a frame holds it while the record may be half-changed, a frame that
// threw keeps it held, and the error report skips it for good.
TEST(ApplicationExitWriteTest, FramesHoldTheExitWriteAndTheErrorReportSkipsIt) {
  using engine::SaveSlot;
  Harness h;
  engine::Application& app = *ApplicationMain::application();
  SaveSlot::ExitWrite during = SaveSlot::ExitWrite::Pending;
  app.setFrameHandler([&](double) { during = SaveSlot::exitWrite(); });
  ASSERT_TRUE(app.runFrame(1.0 / 60));
  EXPECT_EQ(during, SaveSlot::ExitWrite::Held);
  EXPECT_EQ(SaveSlot::exitWrite(), SaveSlot::ExitWrite::Pending);

  app.setFrameHandler([](double) { throw std::runtime_error("a step failed"); });
  EXPECT_THROW(app.runFrame(1.0 / 60), std::runtime_error);
  EXPECT_EQ(SaveSlot::exitWrite(), SaveSlot::ExitWrite::Held);

  engine::Application::showError("a step failed");
  EXPECT_EQ(SaveSlot::exitWrite(), SaveSlot::ExitWrite::Skipped);
  app.setFrameHandler([](double) {});
  app.runFrame(1.0 / 60);
  EXPECT_EQ(SaveSlot::exitWrite(), SaveSlot::ExitWrite::Skipped);
}

}  // namespace
