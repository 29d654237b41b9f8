#include "engine/assets.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "engine/sound_system.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"
#include "support/harness.hpp"

namespace {

// Collects the program's log lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    SDL_LogGetOutputFunction(&oldFn_, &oldData_);
    SDL_LogSetOutputFunction(
        [](void* self, int, SDL_LogPriority, const char* message) {
          static_cast<LogCapture*>(self)->lines.emplace_back(message);
        },
        this);
  }
  ~LogCapture() { SDL_LogSetOutputFunction(oldFn_, oldData_); }
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  SDL_LogOutputFunction oldFn_ = nullptr;
  void* oldData_ = nullptr;
};

TEST(AssetsTest, MissingPictureIsAVisiblePlaceholderWithOneWarning) {
  Harness h;
  LogCapture log;
  engine::Assets& assets = h.game().assets();
  const auto first = assets.image("assets/images/no_such_picture.png");
  const auto again = assets.image("assets/images/no_such_picture.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_TRUE(first->placeholder);
  EXPECT_GT(first->width(), 0);
  EXPECT_GT(first->height(), 0);
  EXPECT_EQ(log.count("no_such_picture.png"), 1);

  // A picture that is there is no placeholder and says nothing.
  const auto real = assets.image("assets/images/pointer.png");
  ASSERT_NE(real, nullptr);
  EXPECT_FALSE(real->placeholder);
  EXPECT_EQ(log.count("pointer.png"), 0);
}

// A picture of one colour is drawn as a fill, so it keeps no pixels (8 MB
// for a full-screen veil) until something draws it turned; then it shows
// its colour like any picture.
TEST(AssetsTest, SolidPictureKeepsNoPixelsUntilDrawnTurned) {
  Harness h;
  engine::Assets& assets = h.game().assets();
  const auto veil = assets.solid(1920, 1080, 0xFF2040A0);
  ASSERT_TRUE(veil);
  EXPECT_EQ(veil->raw(), nullptr);
  EXPECT_EQ(veil->width(), 1920);
  EXPECT_EQ(veil->height(), 1080);
  EXPECT_EQ(assets.solid(1920, 1080, 0xFF2040A0), veil);

  engine::Sprite square(0, 0);
  square.makeGraphic(200, 200, 0xFF2040A0);
  square.setPosition(860, 440);
  square.angle = 30;
  engine::Renderer& renderer = h.game().renderer();
  renderer.clear(engine::colors::BLACK);
  square.draw(renderer);
  const engine::Texture* drawn = assets.solid(200, 200, 0xFF2040A0)->drawable();
  ASSERT_NE(drawn, nullptr);
  EXPECT_NE(drawn->raw(), nullptr);
  EXPECT_EQ(drawn->width(), 200);
  std::vector<Uint32> pixels(1920u * 1080u);
  ASSERT_TRUE(renderer.readPixels(1920, 1080, pixels.data()));
  EXPECT_EQ(pixels[540u * 1920u + 960u] & 0xFFFFFFu, 0x2040A0u);
  EXPECT_EQ(pixels[10u * 1920u + 10u] & 0xFFFFFFu, 0u);
}

TEST(AssetsTest, EndlessOrOddFilesNeverStallLoading) {
  Harness h;
  LogCapture log;
  const std::string root = h.dataHome() + "/game/";
  std::filesystem::create_directories(root + "manifest");
  ASSERT_EQ(mkfifo((root + "pipe.ogg").c_str(), 0644), 0);
  const std::string real = Harness::gameDir() + "/assets/images/pointer.png";
  std::ofstream(root + "manifest/default.json")
      << R"({"assets": [)"
      << R"({"path": "/dev/zero", "type": "MUSIC", "size": 1}, {"path": "/dev/zero", "type": "SOUND", "size": 1},)"
      << R"({"path": "/dev/zero", "type": "IMAGE", "size": 1}, {"path": "pipe.ogg", "type": "MUSIC", "size": 1},)"
      << R"({"path": "pipe.ogg", "type": "IMAGE", "size": 1}, {"path": ")" << real
      << R"(", "type": "IMAGE", "size": 1}]})";
  engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
  ASSERT_TRUE(assets.loadManifest("manifest/default.json"));
  ASSERT_EQ(assets.entries().size(), 6u);
  for (int i = 0; i < 6 && !assets.loaded(); ++i) assets.loadNext();
  EXPECT_TRUE(assets.loaded());
  EXPECT_DOUBLE_EQ(assets.progress(), 1.0);
  EXPECT_TRUE(assets.image("/dev/zero")->placeholder);
  EXPECT_TRUE(assets.image("pipe.ogg")->placeholder);
  EXPECT_FALSE(assets.image(real)->placeholder);
  EXPECT_EQ(assets.pixels("/dev/zero"), nullptr);
  EXPECT_GE(log.count("/dev/zero"), 1);
  EXPECT_EQ(assets.font("/dev/zero", 20), nullptr);
}

TEST(AssetsTest, ShippedFontsAreTheChosenFacesWithTheirLicences) {
  Harness h;
  engine::Assets& assets = h.game().assets();
  TTF_Font* text = assets.font(engine::Assets::DEFAULT_FONT, 40);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(TTF_FontFaceFamilyName(text), "Quicksand");
  EXPECT_STREQ(TTF_FontFaceStyleName(text), "Bold");
  // The fallback carries the symbols the default face lacks.
  TTF_Font* symbols = assets.font(engine::Assets::FALLBACK_FONT, 40);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(TTF_GlyphIsProvided32(text, 0x1F480), 0);
  EXPECT_NE(TTF_GlyphIsProvided32(symbols, 0x1F480), 0);
  for (const char* licence : {"licences/default-font.txt", "licences/fallback-font.txt"}) {
    std::ifstream in(assets.fullPath(licence));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("icense"), std::string::npos)
        << licence << " is missing or says nothing of a licence";
  }
}

}  // namespace
