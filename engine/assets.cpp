#include "engine/assets.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/bounded_file.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/sound_system.hpp"
#include "engine/texture.hpp"

namespace engine {

namespace {
Assets* current = nullptr;

std::uint32_t bigEndian(const std::uint8_t* p, int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = v << 8 | p[i];
  return v;
}

// Width and height as the picture's header gives them, read before decoding:
// PNG and JPEG, the kinds the game ships. Nothing for anything else.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pictureSize(const std::vector<std::uint8_t>& b) {
  static constexpr std::uint8_t PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(PNG, PNG + 8, b.begin()) &&
      std::equal(b.begin() + 12, b.begin() + 16, "IHDR"))
    return std::make_pair(bigEndian(&b[16], 4), bigEndian(&b[20], 4));
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  // JPEG: segments up to the first frame header, which holds the size.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
    const std::size_t length = bigEndian(&b[at + 2], 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size() || length < 7) return std::nullopt;
      return std::make_pair(bigEndian(&b[at + 7], 2), bigEndian(&b[at + 5], 2));
    }
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

// Decodes a picture whose header promises a size within the bounds; nothing
// (the reason in `problem`) otherwise, so a small file never becomes gigabytes.
SDL_Surface* decodePicture(const std::vector<std::uint8_t>& bytes, std::string* problem) {
  if (bytes.empty()) return nullptr;
  const auto size = pictureSize(bytes);
  if (!size) {
    if (problem) *problem = "Not a PNG or JPEG picture, drawing a placeholder: ";
    return nullptr;
  }
  const auto [w, h] = *size;
  if (w > Assets::MAX_PICTURE_SIDE || h > Assets::MAX_PICTURE_SIDE ||
      std::uint64_t{w} * h > Assets::MAX_PICTURE_PIXELS) {
    if (problem)
      *problem = "Picture too large (" + std::to_string(w) + " x " + std::to_string(h) +
                 "), drawing a placeholder: ";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? IMG_Load_RW(rw, 1) : nullptr;
}
}  // namespace

// The loader threads: each takes the next picture of the manifest, reads and
// decodes it, and leaves the surface for the main thread. They run no game code.
class Assets::Decoder {
 public:
  // Pictures decoded ahead of the one the main thread takes next, counted in
  // pictures: however many other entries lie between, the window moves.
  static constexpr std::size_t LOOKAHEAD = 8;

  // fullPaths by manifest entry, empty for entries that are not decoded here.
  explicit Decoder(const std::vector<std::string>& fullPaths) {
    jobOf_.assign(fullPaths.size(), NONE);
    for (std::size_t i = 0; i < fullPaths.size(); ++i) {
      if (fullPaths[i].empty()) continue;
      jobOf_[i] = jobs_.size();
      jobs_.push_back(Job{fullPaths[i], nullptr, false});
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::min(4u, cores);
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
  }
  ~Decoder() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    takenCv_.notify_all();
    for (auto& t : threads_) t.join();
    for (Job& job : jobs_)
      if (job.surface) SDL_FreeSurface(job.surface);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Whether entry i is one of the pictures being decoded here.
  bool handles(std::size_t i) const { return i < jobOf_.size() && jobOf_[i] != NONE; }
  // Waits at most `seconds` for entry i; true when it is decoded.
  bool waitFor(std::size_t i, double seconds) {
    std::unique_lock lock(mutex_);
    const Job& job = jobs_[jobOf_[i]];
    return doneCv_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                            [&] { return job.done; });
  }
  // The decoded surface of entry i (null when unreadable), handed over to the
  // caller. Pictures are taken in manifest order.
  SDL_Surface* take(std::size_t i) {
    const std::size_t k = jobOf_[i];
    std::unique_lock lock(mutex_);
    Job& job = jobs_[k];
    doneCv_.wait(lock, [&] { return job.done; });
    SDL_Surface* s = job.surface;
    job.surface = nullptr;
    taken_ = std::max(taken_, k + 1);
    lock.unlock();
    takenCv_.notify_all();
    return s;
  }

 private:
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
  struct Job {
    std::string path;
    SDL_Surface* surface;
    bool done;
  };

  void run() {
    while (!stop_) {
      const std::size_t k = next_++;
      if (k >= jobs_.size()) return;
      {
        // Only a few pictures ahead of the main thread, so decoded ones never pile up.
        std::unique_lock lock(mutex_);
        takenCv_.wait(lock, [&] { return stop_ || k < taken_ + LOOKAHEAD; });
        if (stop_) return;
      }
      SDL_Surface* s = nullptr;
      if (const auto bytes = BoundedFile::read(jobs_[k].path, MAX_FILE_BYTES, nullptr))
        s = decodePicture(*bytes, nullptr);
      {
        std::lock_guard lock(mutex_);
        jobs_[k].surface = s;
        jobs_[k].done = true;
      }
      doneCv_.notify_all();
    }
  }

  // The pictures in manifest order, and each entry's place among them.
  std::vector<Job> jobs_;
  std::vector<std::size_t> jobOf_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable doneCv_;
  std::condition_variable takenCv_;
  // Pictures below this have been handed to the main thread.
  std::size_t taken_ = 0;
  std::vector<std::thread> threads_;
};

Assets::Assets(std::string rootPath, Renderer* renderer, SoundSystem* sound)
    : root_(std::move(rootPath)), renderer_(renderer), sound_(sound) {
  if (!root_.empty() && root_.back() != '/') root_ += '/';
  current = this;
}

Assets::~Assets() {
  stopDecoding();
  images_.clear();
  placeholder_.reset();
  framed_.clear();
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
  if (warned_.insert(what).second) Log::warn("%s", what.c_str());
}

std::optional<std::vector<std::uint8_t>> Assets::readBounded(const std::string& path, std::uint64_t limit) {
  std::string problem;
  auto bytes = BoundedFile::read(fullPath(path), limit, &problem);
  if (!problem.empty()) warnOnce(problem + path);
  return bytes;
}

SDL_Surface* Assets::loadSurface(const std::string& path) {
  const auto bytes = readBounded(path, MAX_FILE_BYTES);
  if (!bytes || bytes->empty()) return nullptr;
  std::string problem;
  SDL_Surface* s = decodePicture(*bytes, &problem);
  if (!problem.empty()) warnOnce(problem + path);
  return s;
}

void Assets::startDecoding() {
  // Once per manifest: looking through it on every entry would make loading quadratic.
  if (decodingPlanned_ || !renderer_) return;
  decodingPlanned_ = true;
  std::vector<std::string> paths(entries_.size());
  bool any = false;
  for (std::size_t i = next_; i < entries_.size(); ++i) {
    if (entries_[i].type != "IMAGE" || images_.count(entries_[i].path)) continue;
    paths[i] = fullPath(entries_[i].path);
    any = true;
  }
  if (any) decoder_ = std::make_unique<Decoder>(paths);
}

void Assets::stopDecoding() {
  decoder_.reset();
  decodingPlanned_ = false;
}

namespace {
// An entry's size only weighs it in the progress: anything that is not a
// count of bytes a loader would read counts as nothing or as the most.
std::uint64_t boundedSize(const nlohmann::json& size) {
  if (size.is_number_unsigned()) return std::min(size.get<std::uint64_t>(), Assets::MAX_MUSIC_BYTES);
  if (size.is_number_integer())
    return static_cast<std::uint64_t>(std::max<std::int64_t>(size.get<std::int64_t>(), 0));
  if (size.is_number_float()) {
    const double d = size.get<double>();
    if (!(d > 0)) return 0;  // also NaN
    return d >= static_cast<double>(Assets::MAX_MUSIC_BYTES) ? Assets::MAX_MUSIC_BYTES
                                                             : static_cast<std::uint64_t>(d);
  }
  return 0;
}
}  // namespace

bool Assets::loadManifest(const std::string& manifestPath) {
  stopDecoding();
  entries_.clear();
  next_ = 0;
  bytesLoaded_ = bytesTotal_ = 0;
  // Read like any asset: a pipe or device in its place must not hold up the start.
  const auto bytes = readBounded(manifestPath, MAX_FILE_BYTES);
  if (!bytes) {
    warnOnce("Asset manifest missing: " + fullPath(manifestPath));
    return false;
  }
  try {
    const auto json = nlohmann::json::parse(bytes->begin(), bytes->end());
    for (const auto& a : json.at("assets")) {
      Entry e;
      e.path = a.at("path").get<std::string>();
      e.type = a.value("type", std::string("IMAGE"));
      if (const auto size = a.find("size"); size != a.end()) e.size = boundedSize(*size);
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
  startDecoding();
  const std::size_t index = next_++;
  const Entry& e = entries_[index];
  if (e.type == "IMAGE" && decoder_ && decoder_->handles(index)) {
    SDL_Surface* s = decoder_->take(index);
    if (images_.count(e.path) == 0) {
      std::shared_ptr<Texture> tex = s ? renderer_->textureFromSurface(s, e.path) : nullptr;
      if (tex)
        images_[e.path] = tex;
      else
        image(e.path);  // read again here, which reports what is wrong with it
    }
    if (s) SDL_FreeSurface(s);
  } else if (e.type == "IMAGE") {
    image(e.path);
  } else if (e.type == "SOUND" && sound_) {
    // The sound system checks the file itself and remembers a refusal, so a later play stays silent.
    sound_->preload(e.path, SoundSystem::Kind::SOUND);
  } else if (e.type == "MUSIC" && sound_) {
    sound_->preload(e.path, SoundSystem::Kind::MUSIC);
  }
  bytesLoaded_ += e.size;
  return next_ < entries_.size();
}

bool Assets::loadFor(double budgetSeconds) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto spent = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
  startDecoding();
  while (!loaded()) {
    // A picture still on a loader thread is waited for only while the budget
    // lasts, so the loading screen keeps showing progress.
    if (decoder_ && decoder_->handles(next_) && !decoder_->waitFor(next_, budgetSeconds - spent()))
      return true;
    if (!loadNext()) return false;
    if (spent() >= budgetSeconds) return true;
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
    SDL_Surface* s = loadSurface(path);
    if (s) {
      tex = renderer_->textureFromSurface(s, path);
      SDL_FreeSurface(s);
    }
    if (!tex) {
      warnOnce("Picture missing or unreadable, drawing a placeholder: " + path);
      // One stand-in for all of them: a manifest of many broken pictures costs one picture.
      if (!placeholder_) placeholder_ = renderer_->placeholderTexture(64, 64, "placeholder");
      tex = placeholder_;
    }
  }
  images_[path] = tex;
  return tex;
}

std::shared_ptr<Texture> Assets::framedImage(const std::string& path, int frameWidth, int frameHeight) {
  const auto key = std::make_tuple(path, frameWidth, frameHeight);
  if (auto it = framed_.find(key); it != framed_.end()) return it->second;
  std::shared_ptr<Texture> tex;
  SDL_Surface* loaded = renderer_ && frameWidth > 0 && frameHeight > 0 ? loadSurface(path) : nullptr;
  SDL_Surface* sheet = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (sheet && sheet->w >= frameWidth && sheet->h >= frameHeight) {
    constexpr int PAD = 1;
    const int columns = sheet->w / frameWidth;
    const int rows = sheet->h / frameHeight;
    const int cellW = frameWidth + 2 * PAD;
    const int cellH = frameHeight + 2 * PAD;
    if (SDL_Surface* padded =
            SDL_CreateRGBSurfaceWithFormat(0, columns * cellW, rows * cellH, 32, SDL_PIXELFORMAT_ARGB8888)) {
      const auto pixel = [](SDL_Surface* s, int x, int y) -> std::uint32_t& {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x];
      };
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
          for (int y = -PAD; y < frameHeight + PAD; ++y)
            for (int x = -PAD; x < frameWidth + PAD; ++x) {
              const int sx = col * frameWidth + std::clamp(x, 0, frameWidth - 1);
              const int sy = row * frameHeight + std::clamp(y, 0, frameHeight - 1);
              pixel(padded, col * cellW + PAD + x, row * cellH + PAD + y) = pixel(sheet, sx, sy);
            }
      tex = renderer_->textureFromSurface(padded, path);
      if (tex) tex->setFramePadding(frameWidth, frameHeight, PAD, columns * frameWidth, rows * frameHeight);
      SDL_FreeSurface(padded);
    }
  }
  if (sheet) SDL_FreeSurface(sheet);
  if (tex) {
    // The padded copy replaces the plain one the loading screen made, unless
    // something still draws that one: the pixels are kept once.
    if (auto it = images_.find(path); it != images_.end() && it->second && it->second.use_count() == 1)
      images_.erase(it);
  }
  // Missing, unreadable or smaller than one frame: the plain picture (or its placeholder) will do.
  if (!tex) tex = image(path);
  framed_[key] = tex;
  return tex;
}

std::shared_ptr<Texture> Assets::solid(int width, int height, Color color) {
  const auto key = std::make_tuple(width, height, color);
  if (auto it = solids_.find(key); it != solids_.end()) return it->second;
  std::shared_ptr<Texture> tex;
  // Drawn as a fill; the pixels (8 MB for the full-screen veil) only if it is ever turned.
  if (Renderer* renderer = renderer_) {
    tex = Texture::onDemand(std::max(1, width), std::max(1, height), "solid",
                            [=] { return renderer->solidTexture(width, height, color, "solid"); });
  }
  if (tex) tex->solidColor = color;
  solids_[key] = tex;
  return tex;
}

const Assets::Pixels* Assets::pixels(const std::string& path) {
  if (auto it = pixels_.find(path); it != pixels_.end()) return it->second.get();
  std::unique_ptr<Pixels> result;
  if (SDL_Surface* s = loadSurface(path)) {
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
  // Checked and opened in one step, so nothing can take the file's place in between.
  std::string problem;
  if (SDL_RWops* rw = BoundedFile::stream(fullPath(path), MAX_FILE_BYTES, &problem))
    f = TTF_OpenFontRW(rw, 1, size);
  // One warning per bad file, with the reason when the checks gave one.
  if (!f) warnOnce(problem.empty() ? "Font missing or unreadable: " + path : problem + path);
  fonts_[key] = f;
  return f;
}

}  // namespace engine
