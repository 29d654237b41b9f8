// What a real X window shows after frames drawn only where they changed. The
// software renderer hands the window only the changed rectangles, and SDL's
// dummy driver, which every other test uses, shows nothing: here the pixels
// are read back from an Xvfb screen once the server has carried out all it
// was sent, at the game area's own size (drawn straight into the window) and
// at the default window (a frame of its own shrunk into the window).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"
#include "engine/tilemap.hpp"
#include "play/enemy.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "play/upgrades.hpp"
#include "support/harness.hpp"
#include "support/picture.hpp"
#include "support/process.hpp"

// Last: the X headers define names such as None and Status.
#ifdef POBI_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

constexpr int AREA_W = engine::Renderer::GAME_AREA_WIDTH, AREA_H = engine::Renderer::GAME_AREA_HEIGHT;

// Places far apart where two pictures differ: groups of touching 40 x 40 cells that hold a difference.
int separateChanges(const Picture& a, const Picture& b) {
  constexpr int CELL = 40;
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 0;
  const int cw = (a.width + CELL - 1) / CELL, ch = (a.height + CELL - 1) / CELL;
  std::vector<std::uint8_t> changed(static_cast<std::size_t>(cw) * ch, 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * a.width + x;
      if (a.pixels[i] != b.pixels[i]) changed[static_cast<std::size_t>(y / CELL) * cw + x / CELL] = 1;
    }
  int groups = 0;
  std::vector<int> stack;
  for (int start = 0; start < cw * ch; ++start) {
    if (changed[start] != 1) continue;
    ++groups;
    changed[start] = 2;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      const int cx = c % cw, cy = c / cw;
      for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, ch - 1); ++ny)
        for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, cw - 1); ++nx)
          if (changed[ny * cw + nx] == 1) {
            changed[ny * cw + nx] = 2;
            stack.push_back(ny * cw + nx);
          }
    }
  }
  return groups;
}

// What SDL holds as the window's pixels: what it was asked to show, in the screen's 0xRRGGBB.
Picture surfaceOf(SDL_Window* window) {
  return Picture::ofWindow(window).withoutAlpha();
}

#ifdef POBI_HAVE_X11
int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long bits = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / bits);
}
#endif

// What the X server's screen shows where the window is, read through SDL's own connection after a
// round trip, so every picture SDL sent before has been put on the screen. Empty when it cannot be read.
Picture onScreen(SDL_Window* window) {
  Picture p;
#ifdef POBI_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return p;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes own{}, screen{};
  const Window root = DefaultRootWindow(display);
  if (!XGetWindowAttributes(display, info.info.x11.window, &own) ||
      !XGetWindowAttributes(display, root, &screen))
    return p;
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, info.info.x11.window, root, 0, 0, &x, &y, &child);
  // Read from the screen itself, not the window: what a player sees there. All of it must be on the screen.
  if (own.map_state != IsViewable || x < 0 || y < 0 || x + own.width > screen.width ||
      y + own.height > screen.height)
    return p;
  XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(own.width),
                            static_cast<unsigned>(own.height), AllPlanes, ZPixmap);
  if (!image) return p;
  p.width = own.width;
  p.height = own.height;
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  // The usual 24-bit screen in 32-bit pixels read straight; anything else pixel by pixel.
  const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                     image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int row = 0; row < p.height; ++row) {
    std::uint32_t* out = p.pixels.data() + static_cast<std::size_t>(row) * p.width;
    if (plain) {
      std::memcpy(out, image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line,
                  static_cast<std::size_t>(p.width) * 4);
      for (int col = 0; col < p.width; ++col) out[col] &= 0xFFFFFF;
      continue;
    }
    for (int col = 0; col < p.width; ++col) {
      const unsigned long v = XGetPixel(image, col, row);
      out[col] =
          static_cast<std::uint32_t>(channel(v, image->red_mask) << 16 | channel(v, image->green_mask) << 8 |
                                     channel(v, image->blue_mask));
    }
  }
  XDestroyImage(image);
#else
  (void)window;
#endif
  return p;
}

// A frame's window against what the screen shows; empty when they agree, else what is wrong.
std::string compare(int frame, const Picture& screen, const Picture& surface,
                    const Picture* whole = nullptr) {
  if (screen.pixels.empty()) return "frame " + std::to_string(frame) + ": the screen could not be read";
  std::string out;
  const std::string sent = screen.differencesFrom(surface);
  if (sent != "none") out += "frame " + std::to_string(frame) + ", screen against the window: " + sent + "\n";
  if (whole) {
    const std::string drawn = screen.differencesFrom(*whole);
    if (drawn != "none")
      out += "frame " + std::to_string(frame) + ", screen against the frame drawn whole: " + drawn + "\n";
  }
  return out;
}

struct WindowSize {
  const char* name;
  int width, height;
};
// Drawn straight into the window; drawn into a frame of its own and shrunk two thirds into the window.
constexpr WindowSize DIRECT{"Window1920", AREA_W, AREA_H};
constexpr WindowSize SHRUNK{"Window1280", 1280, 720};

// One Xvfb per test, wide enough for two game-area windows side by side; SDL is pointed at it before it
// starts (each test runs in a process of its own).
class XvfbPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef POBI_HAVE_X11
    GTEST_SKIP() << "built without the X11 client library";
#endif
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    x_ = process::startXvfb("3840x1080x24");
    ASSERT_GT(x_.pid, 0) << "no Xvfb came up";
    setenv("DISPLAY", x_.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    process::stopXvfb(x_);
  }

  process::XServer x_;
};

// ---------------------------------------------------------------------------
// The real game: a cave where Pobi walks off from a bomb while two enemies
// walk about far from each other and its fuse burns.

constexpr int CAVE_FRAMES = 60;

bool prepareCave(Harness& h) {
  h.game().switchState(std::make_unique<play::PlayState>(1));
  h.step(30);
  auto* level = h.stateAs<play::PlayState>();
  if (!level) return false;
  const int c = level->pobi->cellX, r = level->pobi->cellY;
  for (int y = r - 6; y <= r + 6; ++y)
    for (int x = c - 14; x <= c + 14; ++x) level->walls->setTile(x, y, 0);
  const int spots[2][2] = {{9, 3}, {-9, -3}};
  int i = 0;
  level->enemyGroup->forEachAlive([&](play::Enemy* e) {
    if (i < 2) {
      e->reset((c + spots[i][0]) * 64.0, (r + spots[i][1]) * 64.0);
      // Off wandering at once, and never after Pobi: they stay far apart.
      e->wonderTimer = 0;
      e->sightCheckTimer = 1e9;
    }
    ++i;
  });
  level->upgrades->power = 2;
  return i >= 2;
}

void caveInput(Harness& h, int frame) {
  const auto hold = [&](int key, int from, int to) {
    if (frame == from) h.input().keyDown(key);
    if (frame == to) h.input().keyUp(key);
  };
  hold(engine::Key::SPACE, 0, 1);
  hold(engine::Key::DOWN, 2, 20);
}

// Runs the cave in a real window from a fresh game, each frame drawn, shown and handed to onFrame with
// what the screen and the window hold and the frame pixels drawn over.
void runCave(const WindowSize& size, bool incremental,
             const std::function<void(int, const Picture&, const Picture&, long)>& onFrame) {
  Harness::Options options;
  options.videoDriver = "x11";
  options.args = {"--window-width=" + std::to_string(size.width),
                  "--window-height=" + std::to_string(size.height), "--window-x=0", "--window-y=0",
                  "--window-hardware=false"};
  Harness h(options);
  ASSERT_TRUE(prepareCave(h)) << "the cave did not come up";
  engine::Renderer& r = h.game().renderer();
  ASSERT_EQ(r.drawsOffscreen(), size.width != AREA_W || size.height != AREA_H);
  r.setIncremental(incremental);
  SDL_Window* window = SDL_GetWindowFromID(engine::Application::instance()->windowId());
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < CAVE_FRAMES; ++i) {
    caveInput(h, i);
    h.step();
    h.game().draw();
    r.present();
    const Picture screen = onScreen(window);
    ASSERT_EQ(screen.width, size.width) << "the window is not wholly on the screen";
    ASSERT_EQ(screen.height, size.height);
    onFrame(i, screen, surfaceOf(window), r.pixelsRedrawn());
  }
}

void checkCave(const WindowSize& size) {
  // Every frame drawn whole and shown whole: what each frame must look like.
  std::vector<std::uint64_t> whole;
  runCave(size, false,
          [&](int, const Picture& screen, const Picture&, long) { whole.push_back(screen.hash()); });
  ASSERT_EQ(whole.size(), static_cast<std::size_t>(CAVE_FRAMES));

  int partial = 0, apart = 0;
  std::string wrong;
  Picture before;
  runCave(size, true, [&](int i, const Picture& screen, const Picture& surface, long redrawn) {
    const bool inPart = redrawn < static_cast<long>(AREA_W) * AREA_H;
    partial += inPart;
    if (inPart && separateChanges(before, surface) >= 2) ++apart;
    before = surface;
    std::string problem = compare(i, screen, surface);
    if (problem.empty() && screen.hash() != whole[static_cast<std::size_t>(i)])
      problem = "frame " + std::to_string(i) + ": the screen is not the frame drawn whole\n";
    if (wrong.size() < 2000) wrong += problem;
  });
  EXPECT_TRUE(wrong.empty()) << "at " << size.name << ":\n" << wrong;
  // Else the screen is right only because every frame went whole.
  EXPECT_GE(partial, CAVE_FRAMES * 3 / 4) << "frames drawn in part at " << size.name;
  EXPECT_GE(apart, CAVE_FRAMES / 2) << "frames changed in places far apart at " << size.name;
}

TEST_F(XvfbPresentTest, CaveShowsEveryChangeWhenDrawnStraightIntoTheWindow) {
  checkCave(DIRECT);
}

TEST_F(XvfbPresentTest, CaveShowsEveryChangeWhenShrunkIntoTheWindow) {
  checkCave(SHRUNK);
}

// ---------------------------------------------------------------------------
// A bare renderer: three pictures moving apart over a still background and a
// lamp blinking in a corner. Two windows side by side on one screen, one drawn
// in part and one whole, compared frame by frame.

constexpr int BARE_FRAMES = 12;

class BareWindow {
 public:
  BareWindow(const WindowSize& size, int left, bool incremental) {
    // As in the game's own windows: the window's frame goes to the screen as it is, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("present", left, 0, size.width, size.height, 0);
    if (!window_) return;
    if (size.width != AREA_W || size.height != AREA_H) {
      renderer_ = std::make_unique<engine::Renderer>(window_, std::max(size.width, AREA_W),
                                                     std::max(size.height, AREA_H));
    } else if (SDL_Renderer* raw = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE)) {
      renderer_ = std::make_unique<engine::Renderer>(raw);
    }
    if (!renderer_ || !renderer_->raw()) return;
    renderer_->setLogicalSize(AREA_W, AREA_H);
    renderer_->setOutputSize(size.width, size.height);
    renderer_->setIncremental(incremental);
    for (int k = 0; k < 3; ++k) sprites_[k] = made(70 + 10 * k, 60, 17u + 31u * k, k == 1);
  }
  ~BareWindow() {
    for (auto& s : sprites_) s.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;

  bool ready() const { return renderer_ && renderer_->raw() && sprites_[0] && sprites_[1] && sprites_[2]; }
  SDL_Window* window() const { return window_; }
  long redrawn() const { return renderer_->pixelsRedrawn(); }

  void show(int frame) {
    engine::Renderer& r = *renderer_;
    r.clear(0xFF203040);
    for (int k = 0; k < 6; ++k)
      r.fillRect({100.0 + 300 * k, 150.0 + 120 * (k % 3), 160, 90},
                 0xFF000000u | (0x2A5F00u + 0x1F0B37u * k));
    // The lamp: one fill whose colour alone changes.
    r.fillRect({1780, 950, 60, 60}, frame % 2 ? 0xFFFFE060 : 0xFF604010);
    // From the top left going right, from the bottom right going up, from the middle going left.
    const double places[3][2] = {
        {120.0 + 23 * frame, 90}, {1650, 900.0 - 19 * frame}, {940.0 - 27 * frame, 520.0 + 5 * frame}};
    for (int k = 0; k < 3; ++k) {
      engine::Renderer::DrawParams p;
      p.source = {0, 0, static_cast<double>(sprites_[k]->width()),
                  static_cast<double>(sprites_[k]->height())};
      p.x = places[k][0];
      p.y = places[k][1];
      r.drawTexture(*sprites_[k], p);
    }
    r.present();
  }

 private:
  // A picture of changing colours from a seed, opaque or with see-through edges.
  std::shared_ptr<engine::Texture> made(int w, int h, std::uint32_t seed, bool seeThrough) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
        const int a = !seeThrough || edge >= 6 ? 255 : edge * 40;
        reinterpret_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
            SDL_MapRGBA(s->format, static_cast<Uint8>(seed >> 8), static_cast<Uint8>(seed >> 16),
                        static_cast<Uint8>(x * 3 + y), static_cast<Uint8>(a));
      }
    auto t = renderer_->textureFromSurface(s, "sprite");
    SDL_FreeSurface(s);
    return t;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  std::shared_ptr<engine::Texture> sprites_[3];
};

void checkBare(const WindowSize& size) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    BareWindow inPart(size, 0, true), whole(size, AREA_W, false);
    ASSERT_TRUE(inPart.ready() && whole.ready()) << SDL_GetError();
    std::string wrong;
    int partial = 0, apart = 0;
    Picture before;
    for (int i = 0; i < BARE_FRAMES; ++i) {
      inPart.show(i);
      whole.show(i);
      const Picture screen = onScreen(inPart.window()), surface = surfaceOf(inPart.window());
      const Picture wholeScreen = onScreen(whole.window());
      ASSERT_EQ(screen.width, size.width) << "the window is not wholly on the screen";
      ASSERT_EQ(wholeScreen.width, size.width) << "the window drawn whole is not wholly on the screen";
      const bool inPartNow = inPart.redrawn() < static_cast<long>(AREA_W) * AREA_H;
      partial += inPartNow;
      if (inPartNow && separateChanges(before, surface) >= 3) ++apart;
      before = surface;
      if (wrong.size() < 2000) wrong += compare(i, screen, surface, &wholeScreen);
    }
    EXPECT_TRUE(wrong.empty()) << "at " << size.name << ":\n" << wrong;
    // The first frame goes whole; every other one only where it changed, in places far apart.
    EXPECT_EQ(partial, BARE_FRAMES - 1) << "at " << size.name;
    EXPECT_EQ(apart, BARE_FRAMES - 1) << "at " << size.name;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(XvfbPresentTest, PicturesMovingApartAllShowWhenDrawnStraightIntoTheWindow) {
  checkBare(DIRECT);
}

TEST_F(XvfbPresentTest, PicturesMovingApartAllShowWhenShrunkIntoTheWindow) {
  checkBare(SHRUNK);
}

}  // namespace
