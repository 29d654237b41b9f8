#pragma once

#include <cstddef>
#include <vector>

#include "engine/pixel_box.hpp"
#include "engine/recorded_drawing.hpp"
#include "engine/sheet_tile.hpp"

namespace engine {

// The drawings of the frame being drawn and of the frame shown before it, and
// where the two differ: the rectangles a frame is drawn again in, so that the
// rest of it keeps the pixels it was shown with.
class FrameChanges {
 public:
  // Changed rectangles closer than this are drawn as one: each costs a pass over the frame's drawings.
  static constexpr int MERGE_GAP = 32;
  // More changed rectangles than this are drawn as the one around them all.
  static constexpr std::size_t MOST_CHANGES = 8;

  FrameChanges();
  FrameChanges(const FrameChanges&) = delete;
  FrameChanges& operator=(const FrameChanges&) = delete;

  // A drawing added to the frame being drawn.
  RecordedDrawing& add(RecordedDrawing::Kind kind, double shakeX, double shakeY);
  // Tiles recorded with the frame being drawn, for a batch of its.
  RecordedDrawing::Tiles recordTiles(const std::vector<SheetTile>& tiles);
  std::vector<RecordedDrawing>& drawings() { return frames_[drawing_].drawings; }
  const std::vector<RecordedDrawing>& drawings() const { return frames_[drawing_].drawings; }
  const std::vector<RecordedDrawing>& shown() const { return frames_[1 - drawing_].drawings; }
  // The frame drawn becomes the one shown, its pictures held until the next
  // is shown, so that it can be drawn again; the next starts empty.
  void endFrame();
  // The frame shown becomes the one being drawn again, whole, as it was (none
  // may be begun); the one shown is then none.
  void drawAgain();
  // Lets go of every picture held, before the renderer that made them goes.
  void letGo();

  // The rectangles within width x height where the frame drawn differs from
  // the one shown, in changes(); false when it is better drawn whole.
  bool find(int width, int height);
  const std::vector<PixelBox>& changes() const { return changes_; }

  // Where a tile lands, with a pixel to spare around it for a fractional corner.
  static PixelBox tileBox(const SheetTile& tile, int tileWidth, int tileHeight, double shakeX, double shakeY);
  // An edge at v, down or up to a whole pixel, even for v at infinity or nowhere.
  static int edge(double v, bool up);

 private:
  struct Frame {
    std::vector<RecordedDrawing> drawings;
    std::vector<SheetTile> tiles;
  };
  void addChange(const PixelBox& box, int width, int height);
  void addDifference(const RecordedDrawing& now, const RecordedDrawing& before, int width, int height);

  // Two frames that trade places, never moved: a batch's tiles point into its frame's list.
  Frame frames_[2];
  int drawing_ = 0;
  std::vector<PixelBox> changes_;
};

}  // namespace engine
