#include "engine/assets.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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

// A private game folder with a manifest of the given entries ({path, type}, each of size 1).
class ManifestTest : public ::testing::Test {
 protected:
  struct Item {
    std::string path;
    std::string type;
  };

  void SetUp() override {
    root = h.dataHome() + "/game/";
    std::filesystem::create_directories(root + "manifest");
  }

  static std::string manifestOf(const std::vector<Item>& items) {
    std::ostringstream out;
    out << R"({"assets": [)";
    for (std::size_t i = 0; i < items.size(); ++i)
      out << (i ? "," : "") << R"({"path": ")" << items[i].path << R"(", "type": ")" << items[i].type
          << R"(", "size": 1})";
    out << "]}";
    return out.str();
  }

  // Loads as the loading screen does, a slice a frame, until all is in; false when
  // loading stops moving (a slice never decodes for seconds on its own).
  static bool loadsToTheEnd(engine::Assets& assets) {
    int still = 0;
    while (!assets.loaded()) {
      const auto before = assets.bytesLoaded();
      assets.loadFor(0.05);
      still = assets.bytesLoaded() == before ? still + 1 : 0;
      if (still > 200) return false;
    }
    return true;
  }

  Harness h;
  std::string root;
  const std::string picture = Harness::gameDir() + "/assets/images/pointer.png";
  const std::string sound = Harness::gameDir() + "/assets/sounds/step_1.wav";
};

TEST_F(ManifestTest, AnyOrderAndMixOfEntriesLoadsToTheEnd) {
  // Reachable from the game folder only by going up.
  std::filesystem::copy_file(picture, h.dataHome() + "/up.png");
  const auto pictureAfter = [&](int sounds) {
    std::vector<Item> items{{picture, "IMAGE"}};
    for (int i = 0; i < sounds; ++i) items.push_back({sound, "SOUND"});
    items.push_back({picture, "IMAGE"});
    return items;
  };
  const auto twice = [](std::vector<Item> items) {
    const auto copy = items;
    items.insert(items.end(), copy.begin(), copy.end());
    return items;
  };
  std::vector<Item> mixed;
  for (int i = 0; i < 40; ++i) {
    mixed.push_back({i % 3 ? sound : "/dev/zero", i % 3 ? "SOUND" : "IMAGE"});
    if (i % 7 == 0) mixed.push_back({"../up.png", "IMAGE"});
    if (i % 11 == 0) mixed.push_back({picture, "IMAGE"});
  }
  std::vector<Item> many;
  for (int i = 0; i < 100'000; ++i) {
    if (i % 50 == 0)
      many.push_back({picture, "IMAGE"});
    else if (i % 997 == 0)
      many.push_back({"/dev/zero", "IMAGE"});
    else
      many.push_back({sound, i % 2 ? "SOUND" : "FONT"});
  }
  const struct Case {
    const char* what;
    std::vector<Item> items;
  } cases[] = {
      {"a picture eight entries after the last", pictureAfter(7)},
      {"a picture nine entries after the last", pictureAfter(8)},
      {"a picture far after the last", pictureAfter(40)},
      {"sounds first, pictures last",
       [&] {
         auto items = pictureAfter(0);
         items.insert(items.begin(), 30, Item{sound, "SOUND"});
         return items;
       }()},
      {"a device, a path upwards and real pictures mixed", mixed},
      {"the list given twice", twice(mixed)},
      {"a hundred thousand entries", many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(root + "manifest/default.json") << manifestOf(c.items);
    engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
    ASSERT_TRUE(assets.loadManifest("manifest/default.json"));
    ASSERT_EQ(assets.entries().size(), c.items.size());
    ASSERT_TRUE(loadsToTheEnd(assets)) << "stopped at " << assets.bytesLoaded() << " of " << c.items.size();
    EXPECT_DOUBLE_EQ(assets.progress(), 1.0);
    EXPECT_FALSE(assets.image(picture)->placeholder);
    // Loading the same list again loads it again.
    ASSERT_TRUE(assets.loadManifest("manifest/default.json"));
    ASSERT_TRUE(loadsToTheEnd(assets));
  }
  // A picture above the game folder is found there.
  engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
  EXPECT_FALSE(assets.image("../up.png")->placeholder);
}

// The loader threads keep only a few pictures decoded ahead of the one taken last, counted in pictures
// whatever lies between them in the list: a list with other entries first never has every picture
// decoded and waiting at once.
TEST_F(ManifestTest, PicturesAreDecodedOnlyAFewAheadOfTheOneTaken) {
  constexpr int OTHERS = 20, PICTURES = 30;
  // The one taken and the eight behind it.
  constexpr std::size_t DECODED = 9;
  const std::string folder = root + "ahead/";
  std::filesystem::create_directories(folder);
  std::vector<Item> items(OTHERS, Item{"fonts/none.ttf", "FONT"});
  for (int i = 0; i < PICTURES; ++i) {
    std::filesystem::copy_file(picture, folder + std::to_string(i) + ".png");
    items.push_back({folder + std::to_string(i) + ".png", "IMAGE"});
  }
  std::ofstream(root + "manifest/default.json") << manifestOf(items);
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);
  std::set<std::string> opened;
  // Waits at most `ms` for the next picture file a loader thread opens.
  const auto nextOpen = [&](int ms) {
    pollfd fd{watch, POLLIN, 0};
    if (poll(&fd, 1, ms) <= 0) return false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len) opened.insert(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return true;
  };
  {
    engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
    ASSERT_TRUE(assets.loadManifest("manifest/default.json"));
    // Up to and with the first picture.
    for (int i = 0; i <= OTHERS; ++i) assets.loadNext();
    while (opened.size() < DECODED && nextOpen(20'000)) {
    }
    EXPECT_EQ(opened.size(), DECODED);
    // The threads now wait for the next picture to be taken; one that went on would open another.
    while (nextOpen(500)) {
    }
    EXPECT_EQ(opened.size(), DECODED);
  }
  close(watch);
}

// Opens a second end of the pipe after a while, so that a reader blocked on it
// gets free and the test ends (red) instead of hanging.
bool returnsWhilePipeHasNoWriter(const std::string& fifo, const std::function<void()>& call) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
  std::ofstream unblock(fifo);
  unblock.close();
  done.wait();
  return false;
}

TEST_F(ManifestTest, PipeOrFolderInPlaceOfTheManifestGivesAnEmptyLibraryAtOnce) {
  LogCapture log;
  const std::string manifest = root + "manifest/default.json";
  ASSERT_EQ(mkfifo(manifest.c_str(), 0644), 0);
  engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
  bool ok = true;
  EXPECT_TRUE(
      returnsWhilePipeHasNoWriter(manifest, [&] { ok = assets.loadManifest("manifest/default.json"); }));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(assets.entries().empty());
  EXPECT_GE(log.count("manifest/default.json"), 1);

  std::filesystem::remove(manifest);
  std::filesystem::create_directory(manifest);
  EXPECT_FALSE(assets.loadManifest("manifest/default.json"));
  EXPECT_TRUE(assets.entries().empty());
}

TEST_F(ManifestTest, SizesOutOfRangeAreBoundedWhereTheyAreRead) {
  constexpr std::uint64_t MOST = engine::Assets::MAX_MUSIC_BYTES;
  const struct Case {
    const char* size;
    std::uint64_t read;
  } cases[] = {
      {"1e300", MOST}, {"-1e300", 0}, {"1.5e9", MOST}, {"18446744073709551615", MOST},
      {"-5", 0},       {"-0.0", 0},   {"2.9", 2},      {"1000", 1000},
      {"\"12\"", 0},   {"true", 0},   {"null", 0},     {"[1]", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Twice, so that two of the largest never add up past what a count holds.
    std::ofstream(root + "manifest/default.json")
        << R"({"assets": [{"path": ")" << picture << R"(", "size": )" << c.size << R"(}, {"path": ")" << sound
        << R"(", "type": "SOUND", "size": )" << c.size << "}]}";
    engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
    ASSERT_TRUE(assets.loadManifest("manifest/default.json"));
    ASSERT_EQ(assets.entries().size(), 2u);
    EXPECT_EQ(assets.entries()[0].size, c.read);
    EXPECT_EQ(assets.bytesTotal(), 2 * c.read);
    ASSERT_TRUE(loadsToTheEnd(assets));
    EXPECT_EQ(assets.bytesLoaded(), assets.bytesTotal());
    EXPECT_DOUBLE_EQ(assets.progress(), 1.0);
  }
}

// A real PNG of w x h, one colour, small on disk however large.
void writePng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0xFF336699u);
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Only the header of a picture claiming w x h, the rest cut off.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>(v >> shift & 0xFF);
  return b + std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
}
std::string jpegHeader(std::uint32_t w, std::uint32_t h) {
  std::string b("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xFF\xC0\0\x11\x08", 25);
  for (std::uint32_t v : {h, w}) b += {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
  return b + std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10) + std::string(64, '\0');
}
// The same with a Huffman table ahead of the frame header, as some encoders write them.
std::string jpegTableFirst(std::uint32_t w, std::uint32_t h) {
  std::string table("\xFF\xC4\0\x1F\0", 5);
  for (int count : {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}) table += static_cast<char>(count);
  for (int value = 0; value < 12; ++value) table += static_cast<char>(value);
  // After the start marker and the 18 bytes of JFIF header.
  return jpegHeader(w, h).insert(20, table);
}

TEST_F(ManifestTest, PictureDecodingHugeIsADamagedAssetFoundBeforeDecoding) {
  writePng(root + "edge.png", 4096, 4096);
  writePng(root + "area.png", 4097, 4096);
  writePng(root + "long.png", 16384, 1);
  writePng(root + "longer.png", 16385, 1);
  writePng(root + "tall.png", 1, 16384);
  std::ofstream(root + "huge.png", std::ios::binary) << pngHeader(20000, 20000);
  std::ofstream(root + "huge.jpg", std::ios::binary) << jpegHeader(20000, 20000);
  std::ofstream(root + "wide.jpg", std::ios::binary) << jpegHeader(16385, 2);
  std::ofstream(root + "taller.jpg", std::ios::binary) << jpegHeader(2, 16385);
  std::ofstream(root + "table-first.jpg", std::ios::binary) << jpegTableFirst(20000, 2);
  std::ofstream(root + "other.bmp", std::ios::binary) << "BM" << std::string(100, '\0');
  const struct Case {
    std::string path;
    int width;            // when it loads
    const char* warning;  // part of the warning naming the picture, when it is refused
  } cases[] = {
      {"edge.png", 4096, nullptr},
      {"long.png", 16384, nullptr},
      {"tall.png", 1, nullptr},
      {"area.png", 0, "too large (4097 x 4096)"},
      {"longer.png", 0, "too large (16385 x 1)"},
      {"huge.png", 0, "too large (20000 x 20000)"},
      {"huge.jpg", 0, "too large (20000 x 20000)"},
      {"wide.jpg", 0, "too large (16385 x 2)"},
      {"taller.jpg", 0, "too large (2 x 16385)"},
      {"table-first.jpg", 0, "too large (20000 x 2)"},
      {Harness::gameDir() + "/assets/images/scene/op_background.jpg", 1920, nullptr},
      {"other.bmp", 0, "Not a PNG or JPEG"},
  };
  // Through the loader threads, as at start-up, and asked for one by one later.
  std::vector<Item> items;
  for (const auto& c : cases) items.push_back({c.path, "IMAGE"});
  std::ofstream(root + "manifest/default.json") << manifestOf(items);
  for (bool manifest : {true, false}) {
    SCOPED_TRACE(manifest ? "loaded from the manifest" : "asked for");
    LogCapture log;
    engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
    if (manifest) {
      ASSERT_TRUE(assets.loadManifest("manifest/default.json"));
      ASSERT_TRUE(loadsToTheEnd(assets));
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      const auto tex = assets.image(c.path);
      ASSERT_NE(tex, nullptr);
      EXPECT_EQ(tex->placeholder, c.warning != nullptr);
      if (!c.warning) {
        EXPECT_EQ(tex->width(), c.width);
      }
      int named = 0;
      for (const auto& line : log.lines)
        named +=
            line.find(c.path) != std::string::npos && c.warning && line.find(c.warning) != std::string::npos;
      EXPECT_EQ(named, c.warning ? 1 : 0) << "warnings: " << log.lines.size();
    }
    // Map pictures are bounded the same way.
    EXPECT_EQ(assets.pixels("huge.png"), nullptr);
    EXPECT_NE(assets.pixels("long.png"), nullptr);
  }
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
