#pragma once

// A picture as packed rows of pixels, to compare what a window shows with what it should.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  // What the window's surface holds now, as ARGB: what the window shows, read without asking the
  // renderer (which might compose it again). Empty when the window has no surface.
  static Picture ofWindow(SDL_Window* window);
  // The same, read into this picture: a run that reads every frame reuses one picture's memory
  // instead of taking and filling fresh pages for each frame.
  Picture& readWindow(SDL_Window* window);
  // Makes this picture width x height, keeping its memory; the pixels, for the caller to fill whole.
  std::uint32_t* reshape(int width, int height);

  // Drops the alpha byte, for comparing with a screen, which has none.
  Picture& withoutAlpha();
  // Cheap to keep for every frame of a long run, and quick enough to take twice a frame: two pictures
  // of one size that differ in a single pixel never hash alike.
  std::uint64_t hash() const;
  // Where this picture differs from `want`: how many pixels, their bounding box and the first one;
  // "none" when they agree.
  std::string differencesFrom(const Picture& want) const;

  bool operator==(const Picture&) const = default;
};
