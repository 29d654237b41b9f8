#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/types.hpp"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

class Renderer;
class SoundSystem;
class Texture;

// The asset library: the manifest's files, loaded once behind the loading
// screen and cached by path. Paths are relative to the program's folder.
class Assets {
 public:
  static constexpr const char* DEFAULT_FONT = "assets/fonts/default.ttf";
  static constexpr const char* FALLBACK_FONT = "assets/fonts/fallback.ttf";

  // The most a loader reads of one file: anything larger (or endless, like a device) is not an asset.
  static constexpr std::uint64_t MAX_FILE_BYTES = std::uint64_t{64} << 20;
  // Music is streamed while it plays; the bound only keeps a mislabelled device or giant out.
  static constexpr std::uint64_t MAX_MUSIC_BYTES = std::uint64_t{512} << 20;
  // The largest picture decoded, checked in its header first: a small file can
  // promise gigabytes of pixels. The game's own are at most 1920 x 1080.
  static constexpr std::uint32_t MAX_PICTURE_SIDE = 16384;
  static constexpr std::uint64_t MAX_PICTURE_PIXELS = std::uint64_t{4096} * 4096;

  struct Entry {
    std::string path;
    std::string type;  // IMAGE, SOUND, MUSIC, FONT
    std::uint64_t size = 0;
  };
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // row by row
  };

  Assets(std::string rootPath, Renderer* renderer, SoundSystem* sound);
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  static Assets& instance();
  static bool hasInstance();

  const std::string& root() const { return root_; }
  std::string fullPath(const std::string& path) const;
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  void setSound(SoundSystem* sound) { sound_ = sound; }

  // Reads the manifest; a missing or broken one gives an empty library (logged).
  bool loadManifest(const std::string& manifestPath);
  const std::vector<Entry>& entries() const { return entries_; }
  // Loads the next file of the library; false when nothing is left.
  bool loadNext();
  // Loads files until the budget (seconds) is spent; false when nothing is left.
  bool loadFor(double budgetSeconds);
  bool loaded() const { return next_ >= entries_.size(); }
  std::uint64_t bytesLoaded() const { return bytesLoaded_; }
  std::uint64_t bytesTotal() const { return bytesTotal_; }
  // Loaded fraction 0..1 (0 while the total is 0).
  double progress() const;

  // A picture from the cache, loaded on first use; a missing one is a visible
  // placeholder and one warning.
  std::shared_ptr<Texture> image(const std::string& path);
  // A sheet cut into frames of frameWidth x frameHeight, stored with every frame's edges repeated around
  // it (see Texture::frameRect): drawn at any position or scale, no frame shows its neighbours.
  std::shared_ptr<Texture> framedImage(const std::string& path, int frameWidth, int frameHeight);
  std::shared_ptr<Texture> solid(int width, int height, Color color);
  // Pixel data of a picture (for maps drawn as pictures); null when missing.
  const Pixels* pixels(const std::string& path);
  TTF_Font* font(const std::string& path, int size);
  bool exists(const std::string& path) const;

 private:
  class Decoder;
  // Pictures of the manifest are read and decoded on loader threads, ahead of
  // the main thread, which only turns them into textures in manifest order.
  void startDecoding();
  void stopDecoding();
  void warnOnce(const std::string& what);
  // The whole file when it is a regular file of at most `limit` bytes; nothing (and one warning) else.
  std::optional<std::vector<std::uint8_t>> readBounded(const std::string& path, std::uint64_t limit);
  SDL_Surface* loadSurface(const std::string& path);

  std::string root_;
  Renderer* renderer_;
  SoundSystem* sound_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  std::uint64_t bytesLoaded_ = 0;
  std::uint64_t bytesTotal_ = 0;
  std::unordered_map<std::string, std::shared_ptr<Texture>> images_;
  std::shared_ptr<Texture> placeholder_;
  std::map<std::tuple<std::string, int, int>, std::shared_ptr<Texture>> framed_;
  std::map<std::tuple<int, int, Color>, std::shared_ptr<Texture>> solids_;
  std::unordered_map<std::string, std::unique_ptr<Pixels>> pixels_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::set<std::string> warned_;
  std::unique_ptr<Decoder> decoder_;
  bool decodingPlanned_ = false;
};

}  // namespace engine
