#pragma once
// Frame sizes and counts of every sprite sheet; the contact sheet draws its grids from here.
#include <string_view>

namespace assetgen {

struct SheetGrid {
  std::string_view path;
  int frameW, frameH, frames;
};

// Walk sheets: rows of 8 frames, in the order down, right, left, up.
inline constexpr int WALK_FRAMES = 8;

inline constexpr SheetGrid SHEETS[] = {
    {"assets/images/cave.png", 64, 64, 7},    {"assets/images/hub.png", 64, 64, 7},
    {"assets/images/pobi.png", 76, 78, 32},   {"assets/images/velka.png", 76, 78, 32},
    {"assets/images/lirrel.png", 76, 78, 32}, {"assets/images/shoon.png", 76, 78, 32},
    {"assets/images/tavren.png", 88, 99, 32}, {"assets/images/squeeks.png", 64, 64, 2},
    {"assets/images/bomb.png", 64, 64, 24},   {"assets/images/explosion.png", 64, 64, 7},
    {"assets/images/die.png", 64, 64, 6},     {"assets/images/chest.png", 64, 64, 2},
    {"assets/images/ded.png", 88, 66, 4},     {"assets/images/hole.png", 64, 64, 1},
};

inline const SheetGrid* findSheet(std::string_view path) {
  for (const SheetGrid& s : SHEETS)
    if (s.path == path) return &s;
  return nullptr;
}

}  // namespace assetgen
