// The real program in a real X window, on a game folder whose music has a long damaged end: the title
// shows, and a window close ends the program at once, with its save written.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(POBI_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets.hpp"
#include "shell/x_window_probe.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

#if defined(POBI_HAVE_X11)

// How much zeros follow the last page of each music: far more than the decoder could search in time.
constexpr std::uintmax_t DAMAGED_END = std::uintmax_t{300} << 20;
// From the close request to the program's end.
constexpr int CLOSE_WITHIN_MS = 2'000;

class DamagedMusicRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    std::string pattern = (fs::temp_directory_path() / "pobi-music-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A copy of the program (it finds its folder through its own file) beside links to the built files,
    // but for the music: copies, each with its damaged end (a hole, so it costs no disk).
    const fs::path real = Harness::gameDir();
    fs::create_directories(game() / "assets" / "music");
    fs::create_directories(dir_ / "home" / "Quenby");
    fs::copy_file(real / "ThumpPobi", game() / "ThumpPobi");
    for (const char* part : {"licences", "manifest"}) fs::create_symlink(real / part, game() / part);
    for (const auto& entry : fs::directory_iterator(real / "assets")) {
      if (entry.path().filename() != "music")
        fs::create_symlink(entry.path(), game() / "assets" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(real / "assets" / "music")) {
      const fs::path copy = game() / "assets" / "music" / entry.path().filename();
      fs::copy_file(entry.path(), copy);
      fs::resize_file(copy, fs::file_size(copy) + DAMAGED_END);
      ++damaged_;
    }
    ASSERT_GT(damaged_, 0);
    x_ = process::startXvfb();
    ASSERT_GT(x_.pid, 0);
    display_ = XOpenDisplay(x_.display.c_str());
    ASSERT_NE(display_, nullptr);
  }

  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    process::stopXvfb(x_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path game() const { return dir_ / "game"; }

  // The game's window among the screen's top windows, or 0.
  Window findGame() const { return findWindowTitled(display_, "Thump Pobi"); }

  // What a desktop sends when the window's close button is pressed.
  void requestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  fs::path dir_;
  process::XServer x_;
  Display* display_ = nullptr;
  pid_t game_ = 0;
  int damaged_ = 0;
};

TEST_F(DamagedMusicRunTest, TheTitleShowsAndAWindowCloseEndsTheGameWithItsSave) {
  // The start merges this older slot into the game's file, and the exit write rewrites it ("d12" is not how
  // the writer puts 12).
  const fs::path legacy = dir_ / "home" / "Quenby" / "legacy.sol";
  std::ofstream(legacy, std::ios::binary) << "oy7:slotOneoy4:diced12gg";
  const fs::path shot = dir_ / "title.png", errors = dir_ / "stderr.txt";
  game_ = process::spawn({(game() / "ThumpPobi").string()},
                         {{"DISPLAY", x_.display},
                          {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"},
                          {"XDG_DATA_HOME", (dir_ / "home").string()},
                          {"POBI_SCREENSHOT", shot.string()},
                          {"ASAN_OPTIONS", "detect_leaks=0"}},
                         errors);
  ASSERT_GT(game_, 0);
  // The title has run 30 steps once the picture is taken.
  bool shown = false;
  for (int waited = 0; waited < process::BOUND_MS && !shown; waited += 20) {
    shown = fs::exists(shot) && fs::file_size(shot) > 0;
    int status = 0;
    if (!shown && waitpid(game_, &status, WNOHANG) == game_) {
      game_ = 0;
      FAIL() << "the game ended early: " << process::readFile(errors).value_or("");
    }
    if (!shown) process::sleepMs(20);
  }
  ASSERT_TRUE(shown) << "the title never showed";
  const Window window = findGame();
  ASSERT_NE(window, 0u) << "the game's window was not found";

  const auto asked = std::chrono::steady_clock::now();
  requestClose(window);
  const int code = process::waitExit(game_, CLOSE_WITHIN_MS);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
  game_ = 0;
  const std::string said = process::readFile(errors).value_or("");
  EXPECT_EQ(code, 0) << "took " << took.count() << " ms; " << said;
  EXPECT_EQ(process::readFile(legacy), "oy7:slotOneoy4:dicei12gg") << "the save was not written at the close";
  std::size_t refused = 0;
  for (auto at = said.find("Music damaged"); at != std::string::npos; at = said.find("Music damaged", at + 1))
    ++refused;
  EXPECT_EQ(refused, static_cast<std::size_t>(damaged_)) << said;

  // The title as drawn: mostly lit, not a black window.
  engine::Assets assets("/", nullptr, nullptr);
  const auto* px = assets.pixels(shot.string());
  ASSERT_NE(px, nullptr);
  int lit = 0;
  for (auto p : px->argb) lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, static_cast<int>(px->argb.size()) / 2) << "the window is mostly black";
}

#endif

}  // namespace
