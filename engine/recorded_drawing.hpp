#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw_params.hpp"
#include "engine/pixel_box.hpp"
#include "engine/sheet_tile.hpp"
#include "engine/types.hpp"

namespace engine {

class Texture;

// One drawing of a frame, recorded until the frame is shown and compared with
// the frame shown before. Everything that decides its pixels is a field here,
// so that the defaulted comparison sees it.
struct RecordedDrawing {
  enum Kind : std::uint8_t { TEXTURE, TILES, FILL, CLEAR };

  // The picture drawn: its id says which; the pointer holds it while its
  // frame may be drawn again, until the frame after it is shown. The frame
  // after is compared with it by the id alone.
  struct Picture {
    std::uint64_t id = 0;
    std::shared_ptr<const Texture> held;
    bool operator==(const Picture& o) const { return id == o.id; }
  };

  // A batch's tiles, recorded in their frame's list of tiles; equal when the
  // tiles are, one by one.
  struct Tiles {
    const std::vector<SheetTile>* list = nullptr;
    std::size_t first = 0, count = 0;
    const SheetTile* begin() const { return list ? list->data() + first : nullptr; }
    const SheetTile* end() const { return begin() + (list ? count : 0); }
    bool operator==(const Tiles& o) const {
      return count == o.count && std::equal(begin(), end(), o.begin());
    }
  };

  Kind kind = CLEAR;
  Picture picture;
  DrawParams params;
  Rect rect;
  Color color = 0;
  int tileWidth = 0, tileHeight = 0;
  Tiles tiles;
  double shakeX = 0, shakeY = 0;
  // True when drawing it clipped to a rectangle leaves there the very pixels
  // it leaves unclipped; SDL's scaled and turned copies may sample otherwise.
  bool clipsExactly = true;
  PixelBox box{};  // every pixel it may touch

  bool operator==(const RecordedDrawing&) const = default;
};

}  // namespace engine
