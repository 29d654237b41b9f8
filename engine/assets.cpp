#include "engine/assets.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/renderer.hpp"
#include "engine/sound_system.hpp"
#include "engine/texture.hpp"

namespace engine {

namespace {
Assets* current = nullptr;
}

Assets::Assets(std::string rootPath, Renderer* renderer, SoundSystem* sound)
    : root_(std::move(rootPath)), renderer_(renderer), sound_(sound) {
  if (!root_.empty() && root_.back() != '/') root_ += '/';
  current = this;
}

Assets::~Assets() {
  images_.clear();
  solids_.clear();
  if (TTF_WasInit()) {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  }
  if (current == this) current = nullptr;
}

Assets& Assets::instance() {
  if (!current) {
    // Tests of single objects run without a program around them.
    static Assets detached("", nullptr, nullptr);
    return detached;
  }
  return *current;
}

bool Assets::hasInstance() {
  return current != nullptr;
}

std::string Assets::fullPath(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return root_ + path;
}

bool Assets::exists(const std::string& path) const {
  struct stat st {};
  return stat(fullPath(path).c_str(), &st) == 0;
}

void Assets::warnOnce(const std::string& what) {
  if (warned_.insert(what).second) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", what.c_str());
}

bool Assets::loadManifest(const std::string& manifestPath) {
  entries_.clear();
  next_ = 0;
  bytesLoaded_ = bytesTotal_ = 0;
  std::ifstream in(fullPath(manifestPath));
  if (!in) {
    warnOnce("Asset manifest missing: " + fullPath(manifestPath));
    return false;
  }
  try {
    const auto json = nlohmann::json::parse(in);
    for (const auto& a : json.at("assets")) {
      Entry e;
      e.path = a.at("path").get<std::string>();
      e.type = a.value("type", std::string("IMAGE"));
      e.size = a.value("size", std::uint64_t{0});
      bytesTotal_ += e.size;
      entries_.push_back(std::move(e));
    }
  } catch (const std::exception& ex) {
    warnOnce(std::string("Asset manifest unreadable: ") + ex.what());
    entries_.clear();
    bytesTotal_ = 0;
    return false;
  }
  return true;
}

bool Assets::loadNext() {
  if (next_ >= entries_.size()) return false;
  const Entry& e = entries_[next_++];
  if (e.type == "IMAGE") {
    image(e.path);
  } else if ((e.type == "SOUND" || e.type == "MUSIC") && sound_) {
    sound_->preload(e.path);
  }
  bytesLoaded_ += e.size;
  return next_ < entries_.size();
}

bool Assets::loadFor(double budgetSeconds) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  while (loadNext()) {
    if (static_cast<double>(SDL_GetPerformanceCounter() - start) / freq >= budgetSeconds) return true;
  }
  return false;
}

double Assets::progress() const {
  if (bytesTotal_ == 0) return loaded() && !entries_.empty() ? 1.0 : 0.0;
  return static_cast<double>(bytesLoaded_) / static_cast<double>(bytesTotal_);
}

std::shared_ptr<Texture> Assets::image(const std::string& path) {
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (renderer_) {
    SDL_Surface* s = IMG_Load(fullPath(path).c_str());
    if (s) {
      tex = renderer_->textureFromSurface(s, path);
      SDL_FreeSurface(s);
    }
    if (!tex) {
      warnOnce("Picture missing or unreadable, drawing a placeholder: " + path);
      tex = renderer_->placeholderTexture(64, 64, path);
    }
  }
  images_[path] = tex;
  return tex;
}

std::shared_ptr<Texture> Assets::solid(int width, int height, Color color) {
  const auto key = std::make_tuple(width, height, color);
  if (auto it = solids_.find(key); it != solids_.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (renderer_) tex = renderer_->solidTexture(width, height, color, "solid");
  if (tex) tex->solidColor = color;
  solids_[key] = tex;
  return tex;
}

const Assets::Pixels* Assets::pixels(const std::string& path) {
  if (auto it = pixels_.find(path); it != pixels_.end()) return it->second.get();
  std::unique_ptr<Pixels> result;
  if (SDL_Surface* s = IMG_Load(fullPath(path).c_str())) {
    if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
      result = std::make_unique<Pixels>();
      result->width = c->w;
      result->height = c->h;
      result->argb.resize(static_cast<std::size_t>(c->w) * c->h);
      for (int y = 0; y < c->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(c->pixels) +
                                                                 y * c->pitch);
        std::copy(row, row + c->w, result->argb.begin() + static_cast<std::ptrdiff_t>(y) * c->w);
      }
      SDL_FreeSurface(c);
    }
    SDL_FreeSurface(s);
  }
  if (!result) warnOnce("Picture missing or unreadable: " + path);
  const Pixels* raw = result.get();
  pixels_[path] = std::move(result);
  return raw;
}

TTF_Font* Assets::font(const std::string& path, int size) {
  const auto key = std::make_pair(path, size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  if (!TTF_WasInit()) TTF_Init();
  f = TTF_OpenFont(fullPath(path).c_str(), size);
  if (!f) warnOnce("Font missing or unreadable: " + path);
  fonts_[key] = f;
  return f;
}

}  // namespace engine
