// A hub map the game cannot play without stops the game with a message that names the file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/tilemap.hpp"
#include "hub/hub_state.hpp"
#include "play/hub_context.hpp"
#include "support/harness.hpp"

namespace {

namespace fs = std::filesystem;

// A game folder of links to the built one, with a map picture of our own making.
class DamagedMapFolder {
 public:
  // Links every entry of the built game folder except assets/images/hubMap.png, going one level at
  // a time through assets and images. makeMap then writes that one file or leaves it absent.
  // Finally POBI_GAME_DIR is pointed at the copy.
  explicit DamagedMapFolder(const std::function<void(const std::string&)>& makeMap) {
    std::string tmpl = (fs::temp_directory_path() / "pobi-game-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why it is given the string's own buffer.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    const fs::path real = Harness::gameDir();
    fs::create_directories(dir_ / "assets" / "images");
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "assets")
        fs::create_symlink(entry.path(), dir_ / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "assets"))
      if (entry.path().filename() != "images")
        fs::create_symlink(entry.path(), dir_ / "assets" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "assets" / "images"))
      if (entry.path().filename() != "hubMap.png")
        fs::create_symlink(entry.path(), dir_ / "assets" / "images" / entry.path().filename());
    mapPath_ = (dir_ / "assets" / "images" / "hubMap.png").string();
    makeMap(mapPath_);
    // Keeps any earlier value so that the destructor can put it back.
    if (const char* was = std::getenv("POBI_GAME_DIR")) oldGameDir_ = was;
    setenv("POBI_GAME_DIR", dir_.c_str(), 1);
  }
  // Restores or unsets the variable, then removes the folder. The error_code overload keeps a
  // failed removal from throwing out of the destructor.
  ~DamagedMapFolder() {
    if (oldGameDir_)
      setenv("POBI_GAME_DIR", oldGameDir_->c_str(), 1);
    else
      unsetenv("POBI_GAME_DIR");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Copies are deleted so that two objects can never restore the variable and remove the same
  // folder twice.
  DamagedMapFolder(const DamagedMapFolder&) = delete;
  DamagedMapFolder& operator=(const DamagedMapFolder&) = delete;
  const std::string& mapPath() const { return mapPath_; }

 private:
  fs::path dir_;
  std::string mapPath_;
  std::optional<std::string> oldGameDir_;
};

// Writes a PNG of w by h pixels in one colour. The ASSERT only returns from this function, not
// from the calling test.
void writePng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0xFF00A058u);
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Each case must make stepping throw an error whose text holds both the map's path and the
// expected words. Maps of 44 by 11 and 45 by 10 are each one short of the smallest accepted size.
TEST(HubMapTest, DamagedMapStopsTheGameNamingTheFile) {
  const struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* message;  // part of the error's text, besides the file's path
  } cases[] = {
      {"missing", [](const std::string&) {}, "missing or damaged"},
      {"corrupt",
       [](const std::string& p) { std::ofstream(p) << "\x89PNG\r\n\x1a\n and then nothing of a picture"; },
       "missing or damaged"},
      {"empty", [](const std::string& p) { std::ofstream{p}; }, "missing or damaged"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "missing or damaged"},
      {"narrower than the entrance", [](const std::string& p) { writePng(p, 44, 11); }, "too small (44 x 11"},
      {"lower than the entrance", [](const std::string& p) { writePng(p, 45, 10); }, "too small (45 x 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DamagedMapFolder folder(c.make);
    Harness h;
    h.game().switchState(std::make_unique<hub::HubState>(play::HubContext::RESPAWN));
    std::string error;
    try {
      // If five steps pass without a throw, the error stays empty and both checks below fail.
      h.step(5);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(folder.mapPath()), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A map of exactly 45 by 11 is played, and the tile map takes one tile per pixel.
TEST(HubMapTest, SmallestMapThatHoldsEveryPlaceIsPlayed) {
  DamagedMapFolder folder([](const std::string& p) { writePng(p, 45, 11); });
  Harness h;
  auto made = std::make_unique<hub::HubState>(play::HubContext::RESPAWN);
  hub::HubState* hub = made.get();
  h.game().switchState(std::move(made));
  ASSERT_TRUE(h.stepUntil([&] { return h.state() == hub; }, 60));
  h.step(5);
  EXPECT_EQ(hub->tileMap->widthInTiles(), 45);
  EXPECT_EQ(hub->tileMap->heightInTiles(), 11);
}

}  // namespace
