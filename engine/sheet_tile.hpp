#pragma once

namespace engine {

// One tile of a batch drawn from a sheet: its corner in the sheet and its top-left on screen.
struct SheetTile {
  int sourceX = 0, sourceY = 0;
  double x = 0, y = 0;
  bool operator==(const SheetTile&) const = default;
};

}  // namespace engine
