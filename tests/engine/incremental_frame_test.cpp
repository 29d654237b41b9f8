// The software renderer draws a frame only where it differs from the one shown
// before. What is shown must be the very pixels drawing every frame whole
// gives, in the game area and in the window, and an idle screen must cost
// next to nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chat/abstract_cutscene_sub_state.hpp"
#include "chat/opening_cutscene.hpp"
#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"
#include "engine/tilemap.hpp"
#include "hub/hub_state.hpp"
#include "hub/shop_sub_state.hpp"
#include "play/enemy.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "play/upgrade_sub_state.hpp"
#include "play/upgrades.hpp"
#include "shell/game.hpp"
#include "shell/settings_sub_state.hpp"
#include "support/harness.hpp"
#include "support/hub_entry.hpp"
#include "support/picture.hpp"

namespace {

constexpr int AREA_W = engine::Renderer::GAME_AREA_WIDTH, AREA_H = engine::Renderer::GAME_AREA_HEIGHT;
constexpr long WHOLE_AREA = static_cast<long>(AREA_W) * AREA_H;

// Into `p`, whose memory a run reuses for every frame.
void readGameArea(engine::Renderer& r, int width, int height, Picture& p) {
  if (!r.readPixels(width, height, p.reshape(width, height))) p.pixels.clear();
}
Picture gameArea(engine::Renderer& r, int width, int height) {
  Picture p;
  readGameArea(r, width, height, p);
  return p;
}

// ---------------------------------------------------------------------------
// The real game, incremental against whole.

struct WindowSize {
  const char* name;
  int width, height;
};
// The game area's own size, drawn straight into the window, and the default
// window, drawn into a frame of its own and shrunk into the window.
const WindowSize WINDOW_SIZES[] = {{"Window1920", 1920, 1080}, {"Window1280", 1280, 720}};

struct GameScene {
  const char* name;
  int frames;
  // Brings the game to where recording starts; false when it did not get there.
  std::function<bool(Harness&)> prepare;
  // Input given before frame i's step.
  std::function<void(Harness&, int)> input;
  // Frames that must differ from the one before, so the scene really moves.
  int minChanged;
};

play::PlayState* startLevel(Harness& h, int number, int steps) {
  h.game().switchState(std::make_unique<play::PlayState>(number));
  h.step(steps);
  return h.stateAs<play::PlayState>();
}

// Holds a key over frames [from, to).
void hold(Harness& h, int frame, int key, int from, int to) {
  if (frame == from) h.input().keyDown(key);
  if (frame == to) h.input().keyUp(key);
}

void PrintTo(const GameScene& scene, std::ostream* out) {
  *out << scene.name;
}
void PrintTo(const WindowSize& size, std::ostream* out) {
  *out << size.name;
}

const std::vector<GameScene>& gameScenes() {
  static const std::vector<GameScene> scenes = {
      // Pobi walks from cell to cell and rests between walks, over the fade-in.
      {"Title", 400, [](Harness&) { return true; }, [](Harness&, int) {}, 100},
      // Pobi standing beside Lirrel, her callout bobbing.
      {"HubStanding", 80,
       [](Harness& h) {
         hub::HubState* hubState = enterHub(h, play::HubContext::RESPAWN);
         if (!hubState) return false;
         hubState->pobi->reset(hub::HubState::LIRREL_X - 64, hub::HubState::LIRREL_Y);
         h.step(20);
         return true;
       },
       [](Harness&, int) {}, 10},
      // Pobi walks, then the camera follows: the whole view scrolls.
      {"HubWalking", 200, [](Harness& h) { return enterHub(h, play::HubContext::RESPAWN) != nullptr; },
       [](Harness& h, int i) {
         hold(h, i, engine::Key::LEFT, 0, 150);
         hold(h, i, engine::Key::DOWN, 150, 170);
         hold(h, i, engine::Key::RIGHT, 170, 190);
       },
       60},
      // A bomb dropped, Pobi walking off, two enemies about, the blast.
      {"CaveBlastEnemies", 170,
       [](Harness& h) {
         auto* level = startLevel(h, 1, 30);
         if (!level) return false;
         const int c = level->pobi->cellX, r = level->pobi->cellY;
         for (int y = r - 4; y <= r + 4; ++y)
           for (int x = c - 7; x <= c + 7; ++x) level->walls->setTile(x, y, 0);
         level->walls->setTile(c + 2, r - 2, 1);
         level->walls->setTile(c - 2, r - 1, 6);
         const int spots[2][2] = {{6, 0}, {-6, -3}};
         int i = 0;
         level->enemyGroup->forEachAlive([&](play::Enemy* e) {
           if (i < 2) e->reset((c + spots[i][0]) * 64.0, (r + spots[i][1]) * 64.0);
           ++i;
         });
         level->upgrades->power = 2;
         return i >= 2;
       },
       [](Harness& h, int i) {
         hold(h, i, engine::Key::SPACE, 0, 1);
         hold(h, i, engine::Key::DOWN, 2, 20);
         hold(h, i, engine::Key::LEFT, 20, 40);
       },
       100},
      // Lirrel's greeting typing from its first letter, then two more lines.
      {"TalkTyping", 120,
       [](Harness& h) {
         Game::load();
         h.game().switchState(std::make_unique<hub::HubState>(play::HubContext::NEW_GAME));
         return h.stepUntil([&] { return h.state() && h.state()->subState() != nullptr; }, 120);
       },
       [](Harness& h, int i) {
         for (int at : {40, 80}) hold(h, i, engine::Key::SPACE, at, at + 1);
       },
       30},
      // The opening scene: the eyelids (one a mirrored picture) open while its talk types.
      {"OpeningEyelids", 150,
       [](Harness& h) {
         h.game().switchState(std::make_unique<chat::OpeningCutscene>());
         h.step(2);
         auto* scene = h.stateAs<chat::OpeningCutscene>();
         if (!scene) return false;
         for (int i = 0; i < 100 && scene->currentLineIndex < 1; ++i) h.tapKey(engine::Key::SPACE);
         return scene->currentLineIndex >= 1;
       },
       [](Harness& h, int i) {
         for (int at : {60, 100}) hold(h, i, engine::Key::SPACE, at, at + 1);
       },
       30},
      // The shop over the hub, its cursor moving over the wares, a purchase.
      {"Shop", 60,
       [](Harness& h) {
         hub::HubState* hubState = enterHub(h, play::HubContext::RESPAWN);
         if (!hubState) return false;
         Game::data->set("dice", engine::Value(37));
         hubState->openSubState(std::make_unique<hub::ShopSubState>());
         h.step(2);
         return hubState->subState() != nullptr;
       },
       [](Harness& h, int i) {
         for (int at : {10, 20, 30}) hold(h, i, engine::Key::DOWN, at, at + 1);
         hold(h, i, engine::Key::SPACE, 40, 41);
       },
       3},
      // The upgrade overlay coming up over a level, then its OK button.
      {"UpgradeOverlay", 60, [](Harness& h) { return startLevel(h, 1, 30) != nullptr; },
       [](Harness& h, int i) {
         auto* level = h.stateAs<play::PlayState>();
         if (i == 5 && level) level->openSubState(std::make_unique<play::UpgradeSubState>(level->upgrades));
       },
       2},
      // The pause overlay coming up over a level.
      {"SettingsOpening", 50, [](Harness& h) { return startLevel(h, 1, 30) != nullptr; },
       [](Harness& h, int i) {
         hold(h, i, engine::Key::ESCAPE, 3, 4);
         for (int at : {15, 25, 35}) hold(h, i, engine::Key::DOWN, at, at + 1);
         hold(h, i, engine::Key::UP, 45, 46);
       },
       5},
  };
  return scenes;
}

// Runs a scene from a fresh game with its fixed seed and input, drawing and
// showing each frame; onFrame sees what it drew and may stop the run.
void runScene(const GameScene& scene, const WindowSize& size, bool incremental,
              const std::function<bool(int, const Picture&, const Picture&, long)>& onFrame,
              const std::function<void(Harness&)>& atEnd = nullptr) {
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(size.width),
                  "--window-height=" + std::to_string(size.height)};
  Harness h(options);
  ASSERT_TRUE(scene.prepare(h)) << scene.name << " did not come up";
  engine::Renderer& r = h.game().renderer();
  ASSERT_EQ(r.drawsOffscreen(), size.width != AREA_W || size.height != AREA_H);
  r.setIncremental(incremental);
  SDL_Window* window = SDL_GetWindowFromID(engine::Application::instance()->windowId());
  ASSERT_NE(window, nullptr);
  Picture shown, area;
  for (int i = 0; i < scene.frames; ++i) {
    scene.input(h, i);
    h.step();
    h.game().draw();
    r.present();
    shown.readWindow(window);
    readGameArea(r, h.game().width(), h.game().height(), area);
    ASSERT_EQ(shown.width, size.width);
    ASSERT_FALSE(area.pixels.empty());
    if (!onFrame(i, area, shown, r.pixelsRedrawn())) return;
  }
  if (atEnd) atEnd(h);
}

class IncrementalGameTest : public ::testing::TestWithParam<std::tuple<GameScene, WindowSize>> {};

TEST_P(IncrementalGameTest, ShowsWhatWholeFramesShow) {
  // Named, not bound: lambdas below capture them.
  const GameScene& scene = std::get<0>(GetParam());
  const WindowSize& size = std::get<1>(GetParam());
  struct Hashes {
    std::uint64_t area, shown;
  };
  std::vector<Hashes> whole;
  runScene(scene, size, false, [&](int, const Picture& area, const Picture& shown, long) {
    whole.push_back({area.hash(), shown.hash()});
    return true;
  });
  ASSERT_EQ(whole.size(), static_cast<std::size_t>(scene.frames));
  int changed = 0;
  for (std::size_t i = 1; i < whole.size(); ++i) changed += whole[i].area != whole[i - 1].area;
  EXPECT_GE(changed, scene.minChanged) << "the scene hardly moves";

  int bad = -1, partial = 0;
  Picture badArea, badShown;
  std::string screenshot = "not read";
  runScene(
      scene, size, true,
      [&](int i, const Picture& area, const Picture& shown, long redrawn) {
        partial += redrawn < WHOLE_AREA;
        if (area.hash() == whole[i].area && shown.hash() == whole[i].shown) return true;
        bad = i;
        badArea = area;
        badShown = shown;
        return false;
      },
      [&](Harness& h) {
        // A screenshot of the window after an incremental frame is what it shows.
        SDL_Window* window = SDL_GetWindowFromID(engine::Application::instance()->windowId());
        const Picture shown = Picture::ofWindow(window);
        Picture read{size.width, size.height,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(size.width) * size.height, 0)};
        h.game().renderer().readPixels(size.width, size.height, read.pixels.data());
        screenshot = read.differencesFrom(shown);
      });
  if (bad < 0) {
    EXPECT_EQ(screenshot, "none");
    // Else the pictures are equal only because every frame was drawn whole.
    EXPECT_GE(partial, scene.frames / 4) << "frames drawn only where they changed";
    return;
  }
  // Drawn whole again up to that frame, to say where they differ.
  Picture wantArea, wantShown;
  runScene(scene, size, false, [&](int i, const Picture& area, const Picture& shown, long) {
    if (i < bad) return true;
    wantArea = area;
    wantShown = shown;
    return false;
  });
  ADD_FAILURE() << scene.name << " at " << size.name << ": frame " << bad
                << " differs.\n  game area: " << badArea.differencesFrom(wantArea)
                << "\n  window: " << badShown.differencesFrom(wantShown);
}

INSTANTIATE_TEST_SUITE_P(Scenes, IncrementalGameTest,
                         ::testing::Combine(::testing::ValuesIn(gameScenes()),
                                            ::testing::ValuesIn(WINDOW_SIZES)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The title screen where only Pobi walks redraws only around Pobi (a box of
// some 80 x 80 pixels each frame), and nothing while Pobi rests.
class IncrementalTitleTest : public ::testing::TestWithParam<WindowSize> {};

TEST_P(IncrementalTitleTest, RedrawsOnlyAroundPobi) {
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(GetParam().width),
                  "--window-height=" + std::to_string(GetParam().height)};
  Harness h(options);
  engine::Renderer& r = h.game().renderer();
  ASSERT_TRUE(r.incremental());
  std::vector<long> redrawn;
  for (int i = 0; i < 300; ++i) {
    h.step();
    h.game().draw();
    r.present();
    redrawn.push_back(r.pixelsRedrawn());
  }
  EXPECT_EQ(redrawn[0], WHOLE_AREA);
  // The harness's loading screen is drawn and never shown, so it goes with
  // the first frame, and the second differs from that one everywhere.
  const long most = *std::max_element(redrawn.begin() + 2, redrawn.end());
  const auto still = std::count(redrawn.begin() + 2, redrawn.end(), 0L);
  EXPECT_LT(most, WHOLE_AREA / 50);
  EXPECT_GT(still, 10);
  EXPECT_LT(still, 250) << "Pobi walks too";
}

INSTANTIATE_TEST_SUITE_P(Windows, IncrementalTitleTest, ::testing::ValuesIn(WINDOW_SIZES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A bare renderer: frames from lists of draw calls, drawn incrementally and
// whole side by side.

// SHORT_SHEET: an opaque sheet only part of its second row of tiles tall;
// SQUARE: an opaque picture 100 pixels square.
enum PictureId { SPRITE, SDL_SPRITE, OPAQUE, SHEET, LABEL, UNSHARED, SHORT_SHEET, SQUARE, PICTURES };

struct Call {
  enum Kind { CLEAR, DRAW, TILES, FILL, FLUSH, NOT_SHOWN } kind = CLEAR;
  engine::Color color = engine::colors::BLACK;
  engine::Rect rect;
  PictureId picture = SPRITE;
  int version = 0;  // LABEL: its pixels; another version is a new picture
  engine::Renderer::DrawParams params;
  std::vector<engine::SheetTile> tiles;
};
using Frame = std::vector<Call>;

Call clearTo(engine::Color color) {
  Call c;
  c.color = color;
  return c;
}
Call fill(double x, double y, double w, double h, engine::Color color) {
  Call c;
  c.kind = Call::FILL;
  c.color = color;
  c.rect = {x, y, w, h};
  return c;
}
Call draw(PictureId picture, double x, double y,
          const std::function<void(engine::Renderer::DrawParams&)>& more = {}) {
  Call c;
  c.kind = Call::DRAW;
  c.picture = picture;
  c.params.x = x;
  c.params.y = y;
  if (more) more(c.params);
  return c;
}
Call label(int version, double x, double y) {
  Call c = draw(LABEL, x, y);
  c.version = version;
  return c;
}
// The frame is drawn and read, never shown (as a screenshot is).
Call notShown() {
  Call c;
  c.kind = Call::NOT_SHOWN;
  return c;
}
Call flush() {
  Call c;
  c.kind = Call::FLUSH;
  return c;
}
// The whole area in 64-pixel tiles of the sheet, the tile at (column, row) from another corner.
// Moved: that tile moved by (moveX, moveY) instead.
Call tileMap(double dx = 0, double dy = 0, int column = -1, int row = -1, double moveX = 0,
             double moveY = 0) {
  Call c;
  c.kind = Call::TILES;
  c.picture = SHEET;
  for (int y = 0; y * 64 < AREA_H + 64; ++y)
    for (int x = 0; x * 64 < AREA_W + 64; ++x) {
      int tile = (x * 7 + y * 3) % 8;
      const bool changed = x == column && y == row;
      if (changed && moveX == 0 && moveY == 0) tile = (tile + 3) % 8;
      c.tiles.push_back({(tile % 4) * 64, (tile / 4) * 64, x * 64 + dx + (changed ? moveX : 0),
                         y * 64 + dy + (changed ? moveY : 0)});
    }
  return c;
}

enum class Output { OFFSCREEN_1280, DIRECT_1920, LETTERBOXED_1920X1200 };

// The default window shrinks a frame of its own; the game area's own size is
// drawn straight into the window; a taller window copies its frame one to one
// between bars.
struct OutputSetup {
  const char* name;
  int windowW, windowH;
  bool offscreen;
};
OutputSetup setupOf(Output output) {
  switch (output) {
    case Output::OFFSCREEN_1280:
      return {"Offscreen1280", 1280, 720, true};
    case Output::DIRECT_1920:
      return {"Direct1920", AREA_W, AREA_H, false};
    case Output::LETTERBOXED_1920X1200:
      return {"Letterboxed1920x1200", AREA_W, 1200, true};
  }
  return {"", 0, 0, false};
}
// Every pixel of the frame drawn into.
long wholeAreaOf(Output output) {
  const OutputSetup setup = setupOf(output);
  return setup.offscreen
             ? static_cast<long>(std::max(setup.windowW, AREA_W)) * std::max(setup.windowH, AREA_H)
             : static_cast<long>(setup.windowW) * setup.windowH;
}

void PrintTo(Output output, std::ostream* out) {
  *out << setupOf(output).name;
}

// One window with its renderer and pictures.
class Side {
 public:
  Side(Output output, bool incremental) {
    const OutputSetup setup = setupOf(output);
    const bool offscreen = setup.offscreen;
    windowW_ = setup.windowW;
    windowH_ = setup.windowH;
    window_ = SDL_CreateWindow("incremental", 0, 0, windowW_, windowH_, SDL_WINDOW_HIDDEN);
    if (!window_) return;
    if (offscreen) {
      // At least the window's size, as the game makes it.
      renderer_ =
          std::make_unique<engine::Renderer>(window_, std::max(windowW_, AREA_W), std::max(windowH_, AREA_H));
    } else {
      SDL_Renderer* raw = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (raw) renderer_ = std::make_unique<engine::Renderer>(raw);
    }
    if (!renderer_ || !renderer_->raw()) return;
    renderer_->setLogicalSize(AREA_W, AREA_H);
    renderer_->setOutputSize(windowW_, windowH_);
    renderer_->setIncremental(incremental);
    pictures_[SPRITE] = made(SDL_PIXELFORMAT_ABGR8888, 76, 78, 11, 0);
    pictures_[SDL_SPRITE] = made(SDL_PIXELFORMAT_ARGB8888, 60, 50, 23, 4);
    pictures_[OPAQUE] = made(SDL_PIXELFORMAT_ARGB8888, 50, 30, 29, -1);
    pictures_[SHEET] = made(SDL_PIXELFORMAT_ARGB8888, 256, 128, 37, -1);
    pictures_[SHORT_SHEET] = made(SDL_PIXELFORMAT_ARGB8888, 256, 100, 41, -1);
    pictures_[SQUARE] = made(SDL_PIXELFORMAT_ARGB8888, 100, 100, 43, -1);
    // A picture no shared pointer holds: the renderer cannot keep it until the frame is shown.
    {
      SDL_Texture* raw = nullptr;
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        SDL_FillRect(s, nullptr, 0x80FF00FF);
        raw = SDL_CreateTextureFromSurface(renderer_->raw(), s);
        SDL_FreeSurface(s);
      }
      if (raw) {
        SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
        unshared_ = std::make_unique<engine::Texture>(raw, 30, 30, "unshared");
      }
    }
  }
  ~Side() {
    for (auto& p : pictures_) p.reset();
    unshared_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;

  bool ready() const {
    return renderer_ && renderer_->raw() && pictures_[SPRITE] && pictures_[SDL_SPRITE] && pictures_[OPAQUE] &&
           pictures_[SHEET] && pictures_[SHORT_SHEET] && pictures_[SQUARE] && unshared_;
  }
  engine::Renderer& renderer() { return *renderer_; }
  bool drawsOffscreen() const { return renderer_->drawsOffscreen(); }

  // Draws and shows one frame.
  void show(const Frame& frame) {
    bool shows = true;
    for (const Call& c : frame) {
      switch (c.kind) {
        case Call::CLEAR:
          renderer_->clear(c.color);
          break;
        case Call::FILL:
          renderer_->fillRect(c.rect, c.color);
          break;
        case Call::TILES:
          renderer_->drawTiles(*pictures_[c.picture], 64, 64, c.tiles);
          break;
        case Call::FLUSH:
          renderer_->flush();
          break;
        case Call::NOT_SHOWN:
          renderer_->flush();
          shows = false;
          break;
        case Call::DRAW: {
          if (c.picture == LABEL && (!pictures_[LABEL] || labelVersion_ != c.version)) {
            // The old picture goes first, so the new one may well take its place in memory.
            pictures_[LABEL].reset();
            pictures_[LABEL] = made(SDL_PIXELFORMAT_ABGR8888, 200, 40, 100 + c.version, 4);
            labelVersion_ = c.version;
          }
          const engine::Texture& t = c.picture == UNSHARED ? *unshared_ : *pictures_[c.picture];
          engine::Renderer::DrawParams p = c.params;
          if (p.source.width <= 0)
            p.source = {0, 0, static_cast<double>(t.width()), static_cast<double>(t.height())};
          renderer_->drawTexture(t, p);
          break;
        }
      }
    }
    if (shows) renderer_->present();
  }
  Picture area() { return gameArea(*renderer_, AREA_W, AREA_H); }
  // What a window system does to a window it uncovers: its pixels are gone.
  void scribble() {
    if (SDL_Surface* s = SDL_GetWindowSurface(window_))
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
  }
  Picture shown() { return Picture::ofWindow(window_); }

 private:
  // A picture of changing colours from a seed: opaque (clearBorder < 0), or
  // a solid core with partly see-through pixels around it and a wholly clear
  // border that wide (0: the pixels at its edges show too).
  std::shared_ptr<engine::Texture> made(Uint32 format, int w, int h, std::uint32_t seed, int clearBorder) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        int a = 255;
        if (clearBorder >= 0) {
          const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
          a = edge < clearBorder ? 0 : edge < clearBorder + 6 ? static_cast<int>(seed >> 24) | 1 : 255;
        }
        reinterpret_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
            SDL_MapRGBA(s->format, static_cast<Uint8>(seed >> 8), static_cast<Uint8>(seed >> 16),
                        static_cast<Uint8>(x * 3 + y), static_cast<Uint8>(a));
      }
    auto t = renderer_->textureFromSurface(s, "picture");
    SDL_FreeSurface(s);
    return t;
  }

  int windowW_ = 0, windowH_ = 0;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  std::shared_ptr<engine::Texture> pictures_[PICTURES];
  std::unique_ptr<engine::Texture> unshared_;
  int labelVersion_ = -1;
};

class IncrementalRendererFixture {
 public:
  explicit IncrementalRendererFixture(Output output) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!ok_) return;
    incremental_ = std::make_unique<Side>(output, true);
    whole_ = std::make_unique<Side>(output, false);
  }
  ~IncrementalRendererFixture() {
    incremental_.reset();
    whole_.reset();
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ready() const { return ok_ && incremental_->ready() && whole_->ready(); }
  Side& incremental() { return *incremental_; }
  Side& whole() { return *whole_; }

  // Shows the frame on both sides; empty when they show the same, else where they differ.
  std::string show(const Frame& frame) {
    incremental_->show(frame);
    whole_->show(frame);
    std::string out;
    const std::string area = incremental_->area().differencesFrom(whole_->area());
    if (area != "none") out += "game area: " + area + "\n";
    const std::string shown = incremental_->shown().differencesFrom(whole_->shown());
    if (shown != "none") out += "window: " + shown + "\n";
    return out;
  }

 private:
  bool ok_ = false;
  std::unique_ptr<Side> incremental_, whole_;
};

struct FrameCase {
  const char* name;
  std::vector<Frame> frames;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<FrameCase> frameCases() {
  std::vector<FrameCase> cases;
  {
    // Fractional and negative corners across the left and top edges, off the frame and back.
    FrameCase c{"MovesAcrossTheEdges", {}};
    const double spots[][2] = {{30.5, 20.25},     {3.75, 2.5},      {0.5, 0.5},        {-0.5, -0.25},
                               {-1, -1},          {-20.75, 7.5},    {-40.3, -50.6},    {-75.9, -77.1},
                               {-76.5, -80},      {-200, -200},     {-75.2, -10.5},    {10.49, -77.9},
                               {1900.5, 1070.25}, {1919.5, 1079.5}, {1844.25, 1002.75}};
    for (const auto& s : spots)
      c.frames.push_back({clearTo(0xFF203040), tileMap(), draw(SPRITE, s[0], s[1]),
                          draw(SDL_SPRITE, s[1] + 5.5, s[0] - 3.25), draw(OPAQUE, s[0] - 2.5, s[1] + 90.75),
                          fill(s[1] + 100.5, s[0], 20.25, 30.5, 0xA0FFFF00)});
    cases.push_back(std::move(c));
  }
  {
    // Over a bare clear colour, pictures come and go, at the end of the
    // drawing and in its middle.
    const auto frame = [](bool first, bool middle, bool last) {
      Frame f{clearTo(0xFF102030), fill(500, 500, 100, 100, 0xFF808000)};
      if (first) f.push_back(draw(SPRITE, 700, 300));
      f.push_back(draw(SDL_SPRITE, 100.5, 100.5));
      if (middle) f.push_back(draw(SPRITE, 1200.25, 650.75));
      f.push_back(fill(300, 800, 50, 50, 0xFF00FF00));
      if (last) f.push_back(draw(SDL_SPRITE, 1500.5, 900.5));
      return f;
    };
    cases.push_back({"AppearsAndDisappears",
                     {frame(false, false, false), frame(true, false, false), frame(true, true, true),
                      frame(true, false, true), frame(false, true, false), frame(false, false, false),
                      frame(false, false, false), frame(true, true, true), frame(false, false, false)}});
  }
  {
    // A shade over everything, a small change under it, then the shade itself changing.
    FrameCase c{"TranslucentFillOverAChange", {}};
    const engine::Color shades[] = {0x80000000, 0x80000000, 0x80000000, 0x80000000, 0x40FF0000, 0x40FF0000};
    for (int i = 0; i < 6; ++i)
      c.frames.push_back({clearTo(0xFF000000), tileMap(), draw(SPRITE, 900 + i * 2.5, 500),
                          fill(0, 0, AREA_W, AREA_H, shades[i]), draw(SDL_SPRITE, 100, 100 + i)});
    cases.push_back(std::move(c));
  }
  {
    FrameCase c{"OneTileChanges", {}};
    c.frames = {{clearTo(0xFF000000), tileMap()},
                {clearTo(0xFF000000), tileMap(0, 0, 5, 3)},
                {clearTo(0xFF000000), tileMap(0, 0, 5, 3)},
                {clearTo(0xFF000000), tileMap(0, 0, 29, 16)},
                {clearTo(0xFF000000), tileMap(0, 0, 0, 0)},
                // One tile moved off its place, leaving the clear colour there, and back.
                {clearTo(0xFF000000), tileMap(0, 0, 12, 7, 20.5, -9.25)},
                {clearTo(0xFF000000), tileMap(0, 0, 12, 7, 40, 0)},
                {clearTo(0xFF000000), tileMap()},
                // The map scrolled by a fraction: everything changes.
                {clearTo(0xFF000000), tileMap(-10.5, -3.25, 0, 0)},
                {clearTo(0xFF000000), tileMap(-10.5, -3.25)}};
    cases.push_back(std::move(c));
  }
  {
    // SDL rotates and scales: its pixels may differ when cut at another place.
    FrameCase c{"RotatedAndScaledOverAMovingOne", {}};
    for (int i = 0; i < 8; ++i)
      c.frames.push_back({clearTo(0xFF304050), tileMap(), draw(SPRITE, 600 + i * 7.5, 420 + i * 3.25),
                          draw(SDL_SPRITE, 620, 430,
                               [&](auto& p) {
                                 p.angle = i < 5 ? 33 : 34;
                                 p.originX = 30;
                                 p.originY = 25;
                               }),
                          draw(SPRITE, 640, 440,
                               [](auto& p) {
                                 p.scaleX = 1.75;
                                 p.scaleY = 1.5;
                               }),
                          draw(SDL_SPRITE, 700, 470,
                               [](auto& p) {
                                 p.flipX = true;
                                 p.alpha = 0.6;
                                 p.tint = 0xFFFF8040;
                               }),
                          draw(SPRITE, 560 + i * 11.25, 470)});
    cases.push_back(std::move(c));
  }
  {
    // A picture in the same place, only its look changing: fading, tinted, mirrored, another frame of it.
    using P = engine::Renderer::DrawParams;
    const std::function<void(P&)> looks[] = {
        [](P&) {},
        [](P& p) { p.alpha = 0.75; },
        [](P& p) { p.alpha = 0.5; },
        [](P& p) { p.alpha = 0.5; },
        [](P& p) { p.tint = 0xFF80FF80; },
        [](P& p) { p.flipX = true; },
        [](P& p) { p.flipY = true; },
        [](P& p) {
          p.source = {10, 10, 56, 58};
        },
        [](P& p) {
          p.source = {12, 10, 56, 58};
        },
        [](P&) {},
    };
    FrameCase c{"OnlyTheLookChanges", {}};
    for (const auto& look : looks)
      c.frames.push_back({clearTo(0xFF000000), tileMap(), draw(SPRITE, 300.5, 200.5, look),
                          draw(SDL_SPRITE, 900, 600, look), draw(OPAQUE, 1300.25, 100, look)});
    cases.push_back(std::move(c));
  }
  {
    // Two pictures far apart, faded (SDL copies them, each cut to its own
    // changed rectangle), then mirrored by our own copy: SDL's last cut must
    // not cut that too.
    const auto both = [](double alpha, bool mirrored) {
      const auto look = [=](engine::Renderer::DrawParams& p) {
        p.alpha = alpha;
        p.flipX = mirrored;
      };
      return Frame{clearTo(0xFF000000), draw(SPRITE, 300, 200, look), draw(SDL_SPRITE, 900, 600, look)};
    };
    cases.push_back({"MirroredAfterFadedCopies", {both(1, false), both(0.5, false), both(1, true)}});
  }
  {
    // A tile batch with holes where the clear shows, a picture moving over
    // them, tiles added and taken away, over a map at a fractional place.
    const auto sparse = [](double x, int extra) {
      Call map = tileMap(-10.5, -3.25);
      std::vector<engine::SheetTile> kept;
      for (std::size_t k = 0; k < map.tiles.size(); ++k)
        if (k % 3 != 0 || static_cast<int>(k) == extra) kept.push_back(map.tiles[k]);
      map.tiles = kept;
      return Frame{clearTo(0xFF305070), map, draw(SPRITE, x, 300.5), fill(x + 200, 700, 64, 64, 0x60FFFFFF)};
    };
    cases.push_back({"TilesWithHoles",
                     {sparse(100, -1), sparse(104.5, -1), sparse(130, 96), sparse(130, 96), sparse(131, -1),
                      sparse(131, 33), sparse(131, -1)}});
  }
  {
    // More changes than are drawn one by one: the rectangle around them all.
    FrameCase c{"ManySmallChanges", {}};
    for (int i = 0; i < 4; ++i) {
      Frame f{clearTo(0xFF000000), tileMap()};
      for (int k = 0; k < 12; ++k)
        f.push_back(
            draw(k % 2 ? SPRITE : SDL_SPRITE, 100 + (k % 4) * 200 + i * (k % 3), 100 + (k / 4) * 150 + i));
      c.frames.push_back(f);
    }
    cases.push_back(std::move(c));
  }
  {
    FrameCase c{"TwoChangesFarApart", {}};
    for (int i = 0; i < 5; ++i)
      c.frames.push_back({clearTo(0xFF000000), tileMap(), draw(SPRITE, 10 + i * 3, 15 + i),
                          draw(SDL_SPRITE, 1830 - i * 2.5, 1010 + i * 1.5)});
    cases.push_back(std::move(c));
  }
  {
    // The same pictures in the same places, drawn in another order.
    const Frame a{clearTo(0xFF000000), tileMap(), draw(SPRITE, 800, 400), draw(SDL_SPRITE, 820, 420)};
    const Frame b{clearTo(0xFF000000), tileMap(), draw(SDL_SPRITE, 820, 420), draw(SPRITE, 800, 400)};
    cases.push_back({"OnlyTheDrawOrderChanges", {a, b, b, a}});
  }
  {
    // A picture made again with other pixels (as a text does), drawn in the same place.
    const auto withLabel = [](int version) {
      return Frame{clearTo(0xFF000000), tileMap(), label(version, 400, 300)};
    };
    cases.push_back({"APictureMadeAgain", {withLabel(1), withLabel(2), withLabel(2), withLabel(3)}});
  }
  {
    // Drawing carried out early (as a screenshot does) and then shown; the next frame diffs against it.
    const auto at = [](double x, bool flushed) {
      Frame f{clearTo(0xFF000000), tileMap(), draw(SPRITE, x, 200)};
      if (flushed) f.insert(f.begin() + 2, flush());
      return f;
    };
    cases.push_back({"FlushedBeforeShown",
                     {at(100, false), at(110, true), at(120, false), at(120, true), at(130, false)}});
    // A frame drawn and read but never shown, then the next one shown.
    Frame unshown = at(140, false);
    unshown.push_back(notShown());
    cases.push_back({"DrawnButNotShown",
                     {at(130, false), unshown, at(130, false), at(130, false), unshown, at(150, false)}});
  }
  {
    // A picture the renderer cannot keep until the frame is shown is drawn at once.
    const auto with = [](double x, bool unshared) {
      Frame f{clearTo(0xFF000000), tileMap(), draw(SPRITE, x, 200)};
      if (unshared) f.push_back(draw(UNSHARED, 900, 500));
      f.push_back(draw(SDL_SPRITE, 910, 510));
      return f;
    };
    cases.push_back(
        {"APictureNobodyShares",
         {with(100, false), with(100, true), with(110, true), with(110, false), with(110, false)}});
  }
  {
    // A source reaching past its picture's edge: SDL stretches the part that
    // is there over the whole place, sampling otherwise when cut. A sheet's
    // second row of tiles, only part of which the sheet holds, and a picture
    // whose source runs off its bottom, pictures moving over them.
    const auto over = [](int i) {
      Call tiles;
      tiles.kind = Call::TILES;
      tiles.picture = SHORT_SHEET;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) tiles.tiles.push_back({(x % 4) * 64, 64, 200 + x * 64.0, 150 + y * 64.0});
      return Frame{clearTo(0xFF000000), tiles,
                   draw(SQUARE, 1000, 600,
                        [](auto& p) {
                          p.source = {0, 40, 100, 100};
                        }),
                   draw(SPRITE, 260 + i * 37.5, 200 + i * 11.25),
                   draw(SPRITE, 1020 + i * 9.5, 630 + i * 4.25)};
    };
    cases.push_back({"SourcePastThePicture", {over(0), over(1), over(2), over(3), over(4)}});
  }
  {
    // Fills in the same place growing taller, then wider, alone: each must show at its new size.
    FrameCase c{"OnlyAFillsSizeChanges", {}};
    const double sizes[][2] = {{40, 20}, {40, 60}, {40, 60}, {40, 25.5}, {90, 25.5}, {12, 25.5}};
    for (const auto& size : sizes)
      c.frames.push_back({clearTo(0xFF203040), fill(700.5, 400, size[0], size[1], 0xFFFFC000),
                          fill(1200, 300, size[0], size[1], 0x90FF00FF)});
    cases.push_back(std::move(c));
  }
  {
    // Fills at fractional corners, some partly off the frame, some see-through.
    FrameCase c{"FillsAtFractionalCorners", {}};
    for (int i = 0; i < 6; ++i)
      c.frames.push_back({clearTo(0xFF405060), fill(-10.5 + i, 300.25, 120.5, 40.75, 0xFFFF0000),
                          fill(1000.75, -5.5 + i * 0.5, 33.3, 20.2, 0x8000FF00),
                          fill(1890.5 + i, 1060.5, 100, 100, 0xC00000FF)});
    cases.push_back(std::move(c));
  }
  return cases;
}

class IncrementalRendererTest : public ::testing::TestWithParam<std::tuple<FrameCase, Output>> {};

TEST_P(IncrementalRendererTest, ShowsWhatWholeFramesShow) {
  const FrameCase& c = std::get<0>(GetParam());
  const Output output = std::get<1>(GetParam());
  IncrementalRendererFixture f(output);
  ASSERT_TRUE(f.ready()) << SDL_GetError();
  ASSERT_EQ(f.incremental().drawsOffscreen(), setupOf(output).offscreen);
  const long wholeArea = wholeAreaOf(output);
  int partial = 0;
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    const std::string diff = f.show(c.frames[i]);
    ASSERT_EQ(diff, "") << c.name << ", frame " << i;
    EXPECT_EQ(f.whole().renderer().pixelsRedrawn(), wholeArea) << "frame " << i;
    partial += f.incremental().renderer().pixelsRedrawn() < wholeArea;
  }
  // Else the pictures are equal only because every frame was drawn whole.
  EXPECT_GT(partial, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IncrementalRendererTest,
                         ::testing::Combine(::testing::ValuesIn(frameCases()),
                                            ::testing::Values(Output::OFFSCREEN_1280, Output::DIRECT_1920,
                                                              Output::LETTERBOXED_1920X1200)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  setupOf(std::get<1>(info.param)).name;
                         });

class IncrementalRedrawTest : public ::testing::TestWithParam<Output> {
 protected:
  static Frame spriteAt(double x) {
    return {clearTo(0xFF000000), tileMap(), draw(SPRITE, x, 500), draw(SDL_SPRITE, 1200, 300)};
  }
};

TEST_P(IncrementalRedrawTest, RedrawsOnlyWhatChanged) {
  IncrementalRendererFixture f(GetParam());
  ASSERT_TRUE(f.ready()) << SDL_GetError();
  engine::Renderer& r = f.incremental().renderer();
  EXPECT_TRUE(r.incremental());
  ASSERT_EQ(f.show(spriteAt(500)), "");
  EXPECT_EQ(r.pixelsRedrawn(), WHOLE_AREA) << "the first frame";
  ASSERT_EQ(f.show(spriteAt(500)), "");
  EXPECT_EQ(r.pixelsRedrawn(), 0) << "nothing changed";
  ASSERT_EQ(f.show(spriteAt(503.5)), "");
  EXPECT_GT(r.pixelsRedrawn(), 0) << "a small move";
  EXPECT_LT(r.pixelsRedrawn(), WHOLE_AREA / 100) << "a small move";
  ASSERT_EQ(f.show(spriteAt(503.5)), "");
  EXPECT_EQ(r.pixelsRedrawn(), 0) << "nothing changed";
}

TEST_P(IncrementalRedrawTest, DrawsWholeWhenOff) {
  IncrementalRendererFixture f(GetParam());
  ASSERT_TRUE(f.ready()) << SDL_GetError();
  engine::Renderer& r = f.incremental().renderer();
  ASSERT_EQ(f.show(spriteAt(500)), "");
  r.setIncremental(false);
  EXPECT_FALSE(r.incremental());
  for (double x : {500.0, 500.0, 510.0}) {
    ASSERT_EQ(f.show(spriteAt(x)), "");
    EXPECT_EQ(r.pixelsRedrawn(), WHOLE_AREA) << x;
  }
  // On again: the first frame after diffs against the one shown, drawn whole.
  r.setIncremental(true);
  ASSERT_EQ(f.show(spriteAt(510)), "");
  EXPECT_LT(r.pixelsRedrawn(), WHOLE_AREA);
  ASSERT_EQ(f.show(spriteAt(510)), "");
  EXPECT_EQ(r.pixelsRedrawn(), 0);
}

// A window that changed size or was uncovered, or another game-area size, gets a whole frame.
TEST_P(IncrementalRedrawTest, SizeChangesDrawTheNextFrameWhole) {
  IncrementalRendererFixture f(GetParam());
  ASSERT_TRUE(f.ready()) << SDL_GetError();
  engine::Renderer& r = f.incremental().renderer();
  const int windowW = setupOf(GetParam()).windowW;
  const int windowH = setupOf(GetParam()).windowH;
  const std::function<void(engine::Renderer&)> changes[] = {
      [&](engine::Renderer& each) { each.setOutputSize(windowW, windowH); },
      [&](engine::Renderer& each) { each.setLogicalSize(AREA_W, AREA_H); },
  };
  ASSERT_EQ(f.show(spriteAt(500)), "");
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    ASSERT_EQ(f.show(spriteAt(500)), "");
    EXPECT_EQ(r.pixelsRedrawn(), 0) << "change " << i;
    f.incremental().scribble();
    f.whole().scribble();
    changes[i](r);
    changes[i](f.whole().renderer());
    ASSERT_EQ(f.show(spriteAt(500)), "");
    EXPECT_EQ(r.pixelsRedrawn(), WHOLE_AREA) << "change " << i;
    ASSERT_EQ(f.show(spriteAt(500)), "");
    EXPECT_EQ(r.pixelsRedrawn(), 0) << "change " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, IncrementalRedrawTest,
                         ::testing::Values(Output::OFFSCREEN_1280, Output::DIRECT_1920),
                         [](const auto& info) { return std::string(setupOf(info.param).name); });

// ---------------------------------------------------------------------------
// Copies that SDL samples otherwise when they are clipped: a change that
// reaches one draws it again whole, and the frame shows what a whole frame does.

std::vector<FrameCase> inexactFrameCases() {
  using P = engine::Renderer::DrawParams;
  std::vector<FrameCase> cases;
  // Pictures moving over a corner of each of the copies below.
  const auto over = [](double x, double y, int i) {
    return draw(SPRITE, x - 30 + i * 9.5, y - 25 + i * 4.25);
  };
  {
    // Sources running off the picture's right edge: SDL stretches the part that is there.
    FrameCase c{"SourcePastTheRightEdge", {}};
    for (int i = 0; i < 5; ++i)
      c.frames.push_back({clearTo(0xFF000000), tileMap(),
                          draw(SQUARE, 1000, 600,
                               [](P& p) {
                                 p.source = {40, 0, 100, 100};
                               }),
                          draw(SDL_SPRITE, 300, 600,
                               [](P& p) {
                                 p.source = {20, 0, 60, 50};
                               }),
                          draw(SPRITE, 600, 300,
                               [](P& p) {
                                 p.source = {30, 0, 76, 78};
                               }),
                          over(1000, 600, i), over(300, 600, i), over(600, 300, i)});
    cases.push_back(std::move(c));
  }
  {
    // Scaled in y alone, through SDL and through our own loops.
    FrameCase c{"ScaledInYAlone", {}};
    for (int i = 0; i < 5; ++i)
      c.frames.push_back({clearTo(0xFF000000), tileMap(),
                          draw(SDL_SPRITE, 600, 400, [](P& p) { p.scaleY = 1.75; }),
                          draw(SPRITE, 900, 400,
                               [](P& p) {
                                 p.scaleY = 1.6;
                                 p.alpha = 0.7;
                               }),
                          draw(SPRITE, 1200, 700, [](P& p) { p.scaleY = 1.45; }),
                          draw(OPAQUE, 1500, 400, [](P& p) { p.scaleY = 2.3; }), over(600, 400, i),
                          over(900, 400, i), over(1200, 700, i), over(1500, 400, i)});
    cases.push_back(std::move(c));
  }
  {
    // A picture our own loops blend, faded or tinted, so that SDL copies it,
    // with a source reaching past its right edge, its bottom edge, or both.
    FrameCase c{"FadedCopyPastTheEdge", {}};
    for (int i = 0; i < 5; ++i)
      c.frames.push_back({clearTo(0xFF000000), tileMap(),
                          draw(SPRITE, 500, 300,
                               [](P& p) {
                                 p.source = {30, 0, 76, 78};
                                 p.alpha = 0.6;
                               }),
                          draw(SPRITE, 800, 300,
                               [](P& p) {
                                 p.source = {0, 30, 76, 78};
                                 p.tint = 0xFF80C0FF;
                               }),
                          draw(SPRITE, 1100, 300,
                               [](P& p) {
                                 p.source = {20, 20, 76, 78};
                                 p.alpha = 0.8;
                                 p.tint = 0xFFFFA060;
                               }),
                          over(500, 300, i), over(800, 300, i), over(1100, 300, i)});
    cases.push_back(std::move(c));
  }
  {
    // Twelve scaled copies in a row, each reaching only its neighbours, the
    // last drawn at the left end where a picture moves: each round of growth
    // takes in one more of them.
    FrameCase c{"AChainOfInexactCopies", {}};
    // The last frame as the one before: drawn in part, not at all.
    for (int i : {0, 1, 2, 3, 3}) {
      Frame f{clearTo(0xFF000000), tileMap()};
      for (int k = 0; k < 12; ++k)
        f.push_back(draw(SDL_SPRITE, 200 + (11 - k) * 92.0, 500, [](P& p) {
          p.scaleX = 1.7;
          p.scaleY = 1.3;
        }));
      f.push_back(draw(SPRITE, 150 + i * 3.5, 480 + i * 2.25));
      c.frames.push_back(f);
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(InexactCases, IncrementalRendererTest,
                         ::testing::Combine(::testing::ValuesIn(inexactFrameCases()),
                                            ::testing::Values(Output::OFFSCREEN_1280, Output::DIRECT_1920,
                                                              Output::LETTERBOXED_1920X1200)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  setupOf(std::get<1>(info.param)).name;
                         });

// A tile batch whose corner tile moves out past the rest, so that the batch
// reaches further: only that tile's old and new places are drawn again.
class IncrementalTileBatchTest : public ::testing::TestWithParam<Output> {
 protected:
  static Frame batch(double moveX, double moveY) {
    Call tiles;
    tiles.kind = Call::TILES;
    tiles.picture = SHEET;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool corner = x == 9 && y == 4;
        tiles.tiles.push_back({(x % 4) * 64, (y % 2) * 64, 200 + x * 64 + (corner ? moveX : 0),
                               150 + y * 64 + (corner ? moveY : 0)});
      }
    return {clearTo(0xFF203040), tiles, draw(SPRITE, 1500, 800)};
  }
};

TEST_P(IncrementalTileBatchTest, ATileMovingOutIsRedrawnAlone) {
  IncrementalRendererFixture f(GetParam());
  ASSERT_TRUE(f.ready()) << SDL_GetError();
  engine::Renderer& r = f.incremental().renderer();
  ASSERT_EQ(f.show(batch(0, 0)), "");
  // Both places of the tile, with a pixel to spare around each, drawn as one.
  const long tileAndMove = static_cast<long>(66 + 40) * (66 + 30);
  for (const auto& move : {std::pair{40.0, 30.0}, std::pair{0.0, 0.0}}) {
    ASSERT_EQ(f.show(batch(move.first, move.second)), "");
    EXPECT_GT(r.pixelsRedrawn(), 0);
    EXPECT_LE(r.pixelsRedrawn(), tileAndMove) << "moved by " << move.first << ", " << move.second;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, IncrementalTileBatchTest,
                         ::testing::Values(Output::OFFSCREEN_1280, Output::DIRECT_1920),
                         [](const auto& info) { return std::string(setupOf(info.param).name); });

}  // namespace
