#include "support/picture.hpp"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>

Picture Picture::ofWindow(SDL_Window* window) {
  Picture p;
  p.readWindow(window);
  return p;
}

Picture& Picture::readWindow(SDL_Window* window) {
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!s) {
    reshape(0, 0);
    return *this;
  }
  std::uint32_t* into = reshape(s->w, s->h);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
    std::fill(pixels.begin(), pixels.end(), 0);
    return *this;
  }
  const auto format = s->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    // The window's usual formats, copied row by row: SDL's general conversion takes a pixel at a time.
    const std::uint32_t opaque = format == SDL_PIXELFORMAT_RGB888 ? 0xFF000000u : 0;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * s->pitch);
      std::uint32_t* out = into + static_cast<std::size_t>(y) * s->w;
      for (int x = 0; x < s->w; ++x) out[x] = row[x] | opaque;
    }
  } else {
    SDL_ConvertPixels(s->w, s->h, format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, into, s->w * 4);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return *this;
}

std::uint32_t* Picture::reshape(int w, int h) {
  width = w;
  height = h;
  pixels.resize(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)));
  return pixels.data();
}

Picture& Picture::withoutAlpha() {
  for (std::uint32_t& c : pixels) c &= 0xFFFFFF;
  return *this;
}

std::uint64_t Picture::hash() const {
  // Four lanes of two pixels at a time keep the multiplier busy. Each step maps its word one to one
  // (xor, an odd multiplier, a rotation), and so does every later step and the merge, so a change
  // within one word always reaches the result.
  constexpr std::uint64_t K = 0x9E3779B97F4A7C15ULL;
  const auto step = [](std::uint64_t lane, std::uint64_t word) { return std::rotl((lane ^ word) * K, 31); };
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  const auto word = [bytes](std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i * 8, 8);
    return w;
  };
  // Named, not an array, so that they stay in registers.
  std::uint64_t a = 1, b = 2, c = 3, d = 4;
  const std::size_t words = pixels.size() / 2;
  std::size_t i = 0;
  for (; i + 4 <= words; i += 4) {
    a = step(a, word(i));
    b = step(b, word(i + 1));
    c = step(c, word(i + 2));
    d = step(d, word(i + 3));
  }
  for (; i < words; ++i) a = step(a, word(i));
  if (pixels.size() % 2) b = step(b, pixels.back());
  std::uint64_t h = step(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height), 0);
  for (const std::uint64_t lane : {a, b, c, d}) h = step(h, lane);
  return h ^ (h >> 29);
}

std::string Picture::differencesFrom(const Picture& want) const {
  if (width != want.width || height != want.height || pixels.size() != want.pixels.size())
    return "sizes differ";
  long count = 0;
  int left = width, top = height, right = -1, bottom = -1;
  std::ostringstream first;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (pixels[i] == want.pixels[i]) continue;
      if (count++ == 0)
        first << " first at (" << x << ", " << y << "): " << std::hex << pixels[i] << " instead of "
              << want.pixels[i] << std::dec;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  if (count == 0) return "none";
  std::ostringstream out;
  out << count << " pixels in x " << left << ".." << right << ", y " << top << ".." << bottom << ";"
      << first.str();
  return out.str();
}
