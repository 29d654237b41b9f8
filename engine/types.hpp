/*
 * Small value types shared across the engine: axis-aligned rectangles with half-open tests, 32-bit
 * ARGB colors with channel extractors, and direction bit flags.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  // Uses strict inequalities, so rectangles that only share an edge do not overlap: {0,0,10,10}
  // and {10,0,5,5} give false.
  bool overlaps(const Rect& o) const {
    return o.x + o.width > x && o.x < x + width && o.y + o.height > y && o.y < y + height;
  }
  bool contains(double px, double py) const {
    // The left and top edges are inside and the right and bottom edges are not, so (10, 5) is
    // outside {0,0,10,10}.
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const Rect&) const = default;
};

// 0xAARRGGBB
using Color = std::uint32_t;
namespace colors {
constexpr Color BLACK = 0xFF000000;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color TRANSPARENT = 0x00000000;
}  // namespace colors

inline constexpr std::uint8_t alphaOf(Color c) {
  return static_cast<std::uint8_t>(c >> 24);
}
inline constexpr std::uint8_t redOf(Color c) {
  return static_cast<std::uint8_t>(c >> 16);
}
inline constexpr std::uint8_t greenOf(Color c) {
  return static_cast<std::uint8_t>(c >> 8);
}
inline constexpr std::uint8_t blueOf(Color c) {
  return static_cast<std::uint8_t>(c);
}

// Facing and collision direction flags.
namespace dir {
// Each direction has its own hex digit, so flags combine with | and are tested with &.
constexpr int NONE = 0x0000;
constexpr int LEFT = 0x0001;
constexpr int RIGHT = 0x0010;
constexpr int UP = 0x0100;
constexpr int DOWN = 0x1000;
constexpr int ANY = LEFT | RIGHT | UP | DOWN;
constexpr int WALL = LEFT | RIGHT;
}  // namespace dir

}  // namespace engine
