// Starts the real program in a real X window (Xvfb), lets it draw the title
// screen, and closes it the way a desktop does: SIGTERM, exit code 0. Then the
// full-screen switch on a screen without a window manager, where the window
// takes the screen itself: what the screen shows, where clicks land, and the
// window's place and size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "support/process.hpp"
#include "support/x_screen.hpp"
// Last: Xlib's macros would rename what the headers above declare.
#include "shell/x_window_probe.hpp"

namespace fs = std::filesystem;

namespace {

using process::BOUND_MS;
using process::sleepMs;
using process::spawn;
using process::waitExit;

TEST(XvfbWindowTest, TitleScreenIsDrawnInARealWindowAndSigtermExitsZero) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir = fs::temp_directory_path() / ("pobi-xvfb-" + std::to_string(getpid()));
  fs::create_directories(dir);
  process::XServer x = process::startXvfb();
  ASSERT_GT(x.pid, 0);
  const std::string& display = x.display;

  const fs::path shot = dir / "window.png";
  const pid_t game =
      spawn({std::string(POBI_GAME_DIR) + "/ThumpPobi"},
            {{"DISPLAY", display},
             {"SDL_VIDEODRIVER", "x11"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"XDG_DATA_HOME", dir.string()},
             {"POBI_SCREENSHOT", shot.string()},
             // The X and D-Bus client libraries keep allocations until exit; not ours to check here.
             {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_GT(game, 0);
  bool drawn = false;
  for (int waited = 0; waited < BOUND_MS && !drawn; waited += 20) {
    drawn = fs::exists(shot) && fs::file_size(shot) > 0;
    int status = 0;
    if (!drawn && waitpid(game, &status, WNOHANG) == game) FAIL() << "the game ended early";
    if (!drawn) sleepMs(20);
  }
  ASSERT_TRUE(drawn) << "no frame was drawn";
  // Let the file be completely written before reading it.
  sleepMs(200);
  kill(game, SIGTERM);
  EXPECT_EQ(waitExit(game), 0);
  process::stopXvfb(x);

  engine::Assets assets("/", nullptr, nullptr);
  const auto* px = assets.pixels(shot.string());
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->width, 1280);
  EXPECT_EQ(px->height, 720);
  int lit = 0;
  for (auto p : px->argb)
    if ((p & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, static_cast<int>(px->argb.size()) / 2) << "the window is mostly black";
  fs::remove_all(dir);
}

// The game area's size, and where the title screen's buttons are in it (their centres).
constexpr double AREA_W = 1920, AREA_H = 1080;
struct Spot {
  double x, y;
};
constexpr Spot MENU{960, 796}, FULLSCREEN{960, 447}, CONTINUE{960, 284};

bool isBrown(std::uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return r > g && g > b && r - b > 50;
}
bool isYellow(std::uint32_t c) {
  return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 140 && (c & 0xFF) < 90;
}
bool isWhite(std::uint32_t c) {
  return ((c >> 16) & 0xFF) > 225 && ((c >> 8) & 0xFF) > 225 && (c & 0xFF) > 225;
}

// The program on an Xvfb screen larger than its window, with no window manager; the screen is read
// back from the server's own frame file, the mouse driven through xdotool.
class FullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    dir_ = fs::temp_directory_path() / ("pobi-fullscreen-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "frame");
    x_ = process::startXvfb("1920x1080x24", dir_ / "frame");
    ASSERT_GT(x_.pid, 0);
  }
  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    process::stopXvfb(x_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // `renderer` names SDL's render driver; empty: the game's own choice.
  void start(const std::vector<std::string>& args, const std::string& renderer = "") {
    std::vector<std::string> argv = {std::string(POBI_GAME_DIR) + "/ThumpPobi"};
    argv.insert(argv.end(), args.begin(), args.end());
    game_ = process::spawnOnX(argv, x_.display, dir_, renderer);
    ASSERT_GT(game_, 0);
  }

  // Started full screen: the whole title, and Menu and Continue each hit.
  void checkStartedFullScreen() {
    ASSERT_TRUE(waitForScreen(showsWholeTitle)) << "the title was never shown whole";
    click(MENU);
    ASSERT_TRUE(waitForScreen(showsPaused)) << "Menu did not open the pause overlay";
    pointAt(CONTINUE);
    if (HasFatalFailure()) return;
    click(CONTINUE);
    ASSERT_TRUE(waitForScreen(showsWholeTitle)) << "Continue did not close the pause overlay";
    kill(game_, SIGTERM);
    EXPECT_EQ(waitExit(game_), 0);
    game_ = 0;
  }

  std::string xdotool(const std::string& args) const {
    const std::string command = "DISPLAY=" + x_.display + " xdotool " + args + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }

  // The game window's place and size on the screen as the X server has it now.
  bool windowRect(int& x, int& y, int& w, int& h) const {
    std::istringstream lines(xdotool("search --name '^Thump Pobi$' getwindowgeometry --shell"));
    x = y = w = h = -1;
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") x = value;
      if (key == "Y") y = value;
      if (key == "WIDTH") w = value;
      if (key == "HEIGHT") h = value;
    }
    return x >= 0 && y >= 0 && w > 0 && h > 0;
  }

  // Where the game area is on the screen when it is scaled whole into the window, bars kept.
  struct Placement {
    double left = 0, top = 0, scale = 0;
    bool at(Spot p, int& sx, int& sy) const {
      sx = static_cast<int>(left + p.x * scale);
      sy = static_cast<int>(top + p.y * scale);
      return scale > 0;
    }
  };
  Placement placement() const {
    int x = 0, y = 0, w = 0, h = 0;
    if (!windowRect(x, y, w, h)) return {};
    const double scale = std::min(w / AREA_W, h / AREA_H);
    return {x + (w - AREA_W * scale) / 2, y + (h - AREA_H * scale) / 2, scale};
  }

  void click(Spot p) {
    int sx = 0, sy = 0;
    ASSERT_TRUE(placement().at(p, sx, sy)) << "the game window was not found";
    xdotool("mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
  }

  // Moves the mouse onto a button, a pixel to and fro as a hand does, until the menu's arrow points at
  // it: every event sent before has then been handled.
  void pointAt(Spot p) {
    int nudge = 0;
    ASSERT_TRUE(waitForScreen([&](const process::XScreen& s, const Placement& at) {
      if (countInBand(s, at, p.y - 30, p.y + 30, isYellow, 700, 810) > 20) return true;
      int sx = 0, sy = 0;
      if (at.at(p, sx, sy)) xdotool("mousemove " + std::to_string(sx + nudge) + " " + std::to_string(sy));
      nudge = 1 - nudge;
      return false;
    })) << "the menu's arrow never came to the button under the mouse";
  }

  // Counts the screen pixels, at game-area points in a grid over a band, that pass `test`.
  static int countInBand(const process::XScreen& screen, const Placement& at, double top, double bottom,
                         bool (*test)(std::uint32_t), double left = 600, double right = 1320) {
    int n = 0;
    for (double gy = top; gy < bottom; gy += 4) {
      for (double gx = left; gx < right; gx += 4) {
        int sx = 0, sy = 0;
        if (at.at({gx, gy}, sx, sy) && test(screen.rgb(sx, sy))) ++n;
      }
    }
    return n;
  }

  // The title screen, running, whole: the wall tiles all round the game area's edge in view where the
  // scaled area puts them, and the title in white.
  static bool showsWholeTitle(const process::XScreen& screen, const Placement& at) {
    std::vector<Spot> edge;
    for (int k = 0; k < 30; ++k) edge.push_back({32.0 + 64 * k, 32}), edge.push_back({32.0 + 64 * k, 1048});
    for (int k = 0; k < 17; ++k) edge.push_back({32, 32.0 + 64 * k}), edge.push_back({1888, 32.0 + 64 * k});
    for (Spot p : edge) {
      int sx = 0, sy = 0;
      if (!at.at(p, sx, sy) || !isBrown(screen.rgb(sx, sy))) return false;
    }
    return countInBand(screen, at, 150, 225, isWhite) > 200;
  }

  // The pause overlay: "Paused" in white above a dimmed title.
  static bool showsPaused(const process::XScreen& screen, const Placement& at) {
    return countInBand(screen, at, 70, 135, isWhite) > 50 && countInBand(screen, at, 150, 225, isWhite) < 20;
  }

  // Waits, within the bound, until the screen shows what `test` looks for.
  bool waitForScreen(const std::function<bool(const process::XScreen&, const Placement&)>& test) {
    process::XScreen screen;
    for (int waited = 0; waited < BOUND_MS; waited += 100) {
      if (screen.load(dir_ / "frame" / "Xvfb_screen0") && test(screen, placement())) return true;
      int status = 0;
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = 0;
        return false;
      }
      sleepMs(100);
    }
    return false;
  }

  // Menu, the full-screen switch, Continue: back on the title only if each click hit its button.
  void switchFullScreen() {
    click(MENU);
    ASSERT_TRUE(waitForScreen(showsPaused)) << "Menu did not open the pause overlay";
    pointAt(FULLSCREEN);
    if (HasFatalFailure()) return;
    click(FULLSCREEN);
    pointAt(CONTINUE);
    if (HasFatalFailure()) return;
    click(CONTINUE);
    ASSERT_TRUE(waitForScreen(showsWholeTitle))
        << "after the switch the title is not whole, or Continue was missed";
  }

#if defined(POBI_HAVE_X11)
  // Waits, within the bound, until the window has the place and size `wanted`; `seen` is the last it had.
  bool waitForFrame(const XWindowProbe& probe, Window window, const XWindowProbe::Rect& wanted,
                    XWindowProbe::Rect& seen) {
    for (int waited = 0; waited < BOUND_MS; waited += 50) {
      if (probe.rect(window, seen) && seen == wanted) return true;
      sleepMs(50);
    }
    return false;
  }
#endif

  fs::path dir_;
  process::XServer x_;
  pid_t game_ = 0;
};

std::string describe(int x, int y, int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," + std::to_string(y);
}

TEST_F(FullScreenTest, SwitchingOnAndOffKeepsTheWholePictureAndTheClicks) {
  start({});
  ASSERT_TRUE(waitForScreen(showsWholeTitle)) << "the title was never shown whole";
  switchFullScreen();
  if (HasFatalFailure()) return;
  switchFullScreen();
  if (HasFatalFailure()) return;
  kill(game_, SIGTERM);
  EXPECT_EQ(waitExit(game_), 0);
  game_ = 0;
}

TEST_F(FullScreenTest, StartingFullScreenShowsTheWholePictureAndTakesClicks) {
  start({"--window-fullscreen=true"});
  checkStartedFullScreen();
}

// Nobody grants SDL's full-screen request on a screen without a window manager: the window covers the
// screen itself, and leaving full screen gives it back the place and size it had (or was asked to have).
TEST_F(FullScreenTest, WithoutAWindowManagerTheWindowCoversTheScreenAndGetsItsFrameBack) {
#if !defined(POBI_HAVE_X11)
  GTEST_SKIP() << "built without Xlib";
#else
  const XWindowProbe::Rect screen{0, 0, 1920, 1080};
  const struct Case {
    const char* what;
    std::vector<std::string> args;
    bool startsFullScreen;
  } cases[] = {
      {"switched on in the pause menu", {}, false},
      {"started full screen", {"--window-fullscreen=true"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.args);
    ASSERT_TRUE(waitForScreen(showsWholeTitle)) << "the title was never shown whole";
    const XWindowProbe probe(x_.display);
    ASSERT_TRUE(probe.connected());
    const Window window = probe.find("Thump Pobi");
    ASSERT_NE(window, 0u) << "the game window was not found";
    // Centred on the screen at the size asked for.
    XWindowProbe::Rect windowed{320, 180, 1280, 720}, seen;
    if (!c.startsFullScreen) {
      ASSERT_TRUE(probe.rect(window, windowed));
      EXPECT_EQ(windowed.width, 1280);
      EXPECT_EQ(windowed.height, 720);
      switchFullScreen();
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(waitForFrame(probe, window, screen, seen))
        << "full screen left the window " << describe(seen.x, seen.y, seen.width, seen.height);
    switchFullScreen();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(waitForFrame(probe, window, windowed, seen))
        << "leaving full screen left the window " << describe(seen.x, seen.y, seen.width, seen.height)
        << ", not " << describe(windowed.x, windowed.y, windowed.width, windowed.height);
    kill(game_, SIGTERM);
    EXPECT_EQ(waitExit(game_), 0);
    game_ = 0;
  }
#endif
}

// Drawn straight to the window through OpenGL (where the server offers it), whose rows count up from
// the bottom of the size SDL holds.
TEST_F(FullScreenTest, StartingFullScreenThroughOpenGlShowsTheWholePictureAndTakesClicks) {
  start({"--window-fullscreen=true"}, "opengl");
  checkStartedFullScreen();
}

}  // namespace
