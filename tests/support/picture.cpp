#include "support/picture.hpp"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string_view>

Picture Picture::ofWindow(SDL_Window* window) {
  Picture p;
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!s) return p;
  p.width = s->w;
  p.height = s->h;
  p.pixels.assign(static_cast<std::size_t>(s->w) * s->h, 0);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return p;
  SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                    p.pixels.data(), s->w * 4);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return p;
}

Picture& Picture::withoutAlpha() {
  for (std::uint32_t& c : pixels) c &= 0xFFFFFF;
  return *this;
}

std::uint64_t Picture::hash() const {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(std::uint32_t)));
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
