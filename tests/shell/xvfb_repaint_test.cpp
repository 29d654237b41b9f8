// The real program in a real X window with no window manager, so no compositor keeps a copy of what a
// window shows. Without the focus the game draws nothing new, but when the window system loses its
// picture (another window dragged across it, the window unmapped and mapped again, a new size) the last
// frame must come back whole, with the focus still elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(POBI_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/x_window_probe.hpp"
#include "support/picture.hpp"
#include "support/process.hpp"
#include "support/x_screen.hpp"

namespace fs = std::filesystem;

namespace {

using process::BOUND_MS;
using process::sleepMs;

// The game's window: a frame shrunk into it, a frame drawn straight into its surface, a frame copied
// one to one between bars, and one drawn through OpenGL (where the server offers it).
struct WindowCase {
  const char* name;
  int width, height;
  // SDL's render driver; empty: the game's own choice.
  const char* renderer = "";
};
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

#if defined(POBI_HAVE_X11)

constexpr int SCREEN_W = 2560, SCREEN_H = 1600;
// How long the picture may take to come back: a frame or two, on a busy machine far more.
constexpr int BACK_WITHIN_MS = 10'000;

class XvfbRepaintTest : public ::testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    dir_ = fs::temp_directory_path() / ("pobi-repaint-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "frame");
    x_ =
        process::startXvfb(std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24", dir_ / "frame");
    ASSERT_GT(x_.pid, 0);
    display_ = XOpenDisplay(x_.display.c_str());
    ASSERT_NE(display_, nullptr);
    // A request about the game's window after the game ended must fail the test, not end its process.
    previousHandler_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previousHandler_);
    process::stopXvfb(x_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void start(int width, int height, const std::string& renderer) {
    game_ = process::spawnOnX(
        {std::string(POBI_GAME_DIR) + "/ThumpPobi", "--window-x=0", "--window-y=0",
         "--window-width=" + std::to_string(width), "--window-height=" + std::to_string(height)},
        x_.display, dir_, renderer);
    ASSERT_GT(game_, 0);
  }

  // The game's window among the screen's top windows, or 0.
  Window findGame() const { return findWindowTitled(display_, "Thump Pobi"); }

  // What the screen shows where the game's window is now, as 0xRRGGBB (empty when it is not mapped).
  Picture gameWindow() const {
    Picture p;
    XWindowAttributes a{};
    if (!game_ || !window_ || !XGetWindowAttributes(display_, window_, &a) || a.map_state != IsViewable)
      return p;
    process::XScreen screen;
    if (!screen.load(dir_ / "frame" / "Xvfb_screen0")) return p;
    p.width = a.width;
    p.height = a.height;
    p.pixels.reserve(static_cast<std::size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) p.pixels.push_back(screen.rgb(a.x + x, a.y + y));
    return p;
  }

  // Waits until `ready` holds for what the game's window shows, at most boundMs.
  bool waitForPicture(const std::function<bool(const Picture&)>& ready, int boundMs) {
    for (int waited = 0; waited < boundMs; waited += 50) {
      if (ready(gameWindow())) return true;
      int status = 0;
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = 0;
        ADD_FAILURE() << "the game ended";
        return false;
      }
      sleepMs(50);
    }
    return false;
  }

  // A plain white window of our own that takes the keyboard focus, off the game's window.
  void takeFocus(int width, int height) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    // SDL takes a focus it was given only a moment later.
    sleepMs(500);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display_, DefaultScreen(display_));
    cover_ = XCreateWindow(display_, DefaultRootWindow(display_), parkX(width), parkY(height), COVER_W,
                           COVER_H, 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XMapRaised(display_, cover_);
    XSync(display_, False);
    XSetInputFocus(display_, cover_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  static int parkX(int gameWidth) { return std::min(gameWidth + 100, SCREEN_W - COVER_W); }
  static int parkY(int gameHeight) { return std::min(gameHeight + 100, SCREEN_H - COVER_H); }

  bool focusIsOurs() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == cover_;
  }

  static constexpr int COVER_W = 400, COVER_H = 300;
  fs::path dir_;
  process::XServer x_;
  Display* display_ = nullptr;
  XErrorHandler previousHandler_ = nullptr;
  pid_t game_ = 0;
  Window window_ = 0;
  Window cover_ = 0;
};

TEST_P(XvfbRepaintTest, TheLastFrameComesBackWholeWithoutTheFocus) {
  const WindowCase& c = GetParam();
  start(c.width, c.height, c.renderer);
  for (int waited = 0; waited < BOUND_MS && !window_; waited += 50) {
    window_ = findGame();
    if (!window_) sleepMs(50);
  }
  ASSERT_NE(window_, 0u) << "the game's window never appeared";
  // The title drawn: most of the window lit.
  ASSERT_TRUE(waitForPicture(
      [](const Picture& p) {
        long lit = 0;
        for (std::uint32_t v : p.pixels) lit += v != 0;
        return !p.pixels.empty() && lit * 2 > static_cast<long>(p.pixels.size());
      },
      BOUND_MS))
      << "the title was never drawn";

  takeFocus(c.width, c.height);
  // Without the focus the picture holds still: that is the frame to come back.
  Picture before;
  ASSERT_TRUE(waitForPicture(
      [&](const Picture& now) {
        const bool still = !now.pixels.empty() && now == before;
        before = now;
        if (!still) sleepMs(250);
        return still;
      },
      BOUND_MS))
      << "the picture never held still without the focus";

  // Dragged across the game and away: no trail of it may stay.
  const int fromX = parkX(c.width), fromY = parkY(c.height);
  const int steps = 30;
  for (int k = 0; k <= steps; ++k) {
    const int x = fromX + (-COVER_W / 2 - fromX) * k / steps;
    const int y = fromY + (c.height / 3 - fromY) * k / steps;
    XMoveWindow(display_, cover_, x, y);
    XSync(display_, False);
    sleepMs(15);
  }
  XMoveWindow(display_, cover_, fromX, fromY);
  XSync(display_, False);
  EXPECT_TRUE(waitForPicture([&](const Picture& p) { return p == before; }, BACK_WITHIN_MS))
      << "after a window was dragged across it: " << gameWindow().differencesFrom(before);
  if (!game_) return;

  // Unmapped and mapped again.
  XUnmapWindow(display_, window_);
  XSync(display_, False);
  sleepMs(300);
  XMapWindow(display_, window_);
  XSync(display_, False);
  EXPECT_TRUE(waitForPicture([&](const Picture& p) { return p == before; }, BACK_WITHIN_MS))
      << "after the window was mapped again: " << gameWindow().differencesFrom(before);
  if (!game_) return;

  {
    // Taller by 80 rows: the same scale, the picture 40 rows down between black bars.
    XResizeWindow(display_, window_, static_cast<unsigned>(c.width), static_cast<unsigned>(c.height + 80));
    XSync(display_, False);
    Picture moved{c.width, c.height + 80,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(c.width) * (c.height + 80), 0)};
    std::copy(before.pixels.begin(), before.pixels.end(),
              moved.pixels.begin() + static_cast<std::ptrdiff_t>(40 * c.width));
    EXPECT_TRUE(waitForPicture([&](const Picture& p) { return p == moved; }, BACK_WITHIN_MS))
        << "after the window grew: " << gameWindow().differencesFrom(moved);
  }

  EXPECT_TRUE(focusIsOurs()) << "the focus went back to the game";
  kill(game_, SIGTERM);
  EXPECT_EQ(process::waitExit(game_), 0);
  game_ = 0;
}

#else

class XvfbRepaintTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(XvfbRepaintTest, TheLastFrameComesBackWholeWithoutTheFocus) {
  GTEST_SKIP() << "built without the X11 client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(XvfbWindows, XvfbRepaintTest,
                         ::testing::Values(WindowCase{"Shrunk", 1280, 720},
                                           WindowCase{"Straight", 1920, 1080},
                                           WindowCase{"BetweenBars", 1920, 1200},
                                           WindowCase{"ThroughOpenGl", 1280, 720, "opengl"}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
