#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/clear_plan.hpp"
#include "engine/pixel_box.hpp"
#include "engine/placed_copy.hpp"

namespace engine {

class Texture;

// The copies of an opaque tile batch into the frame, left waiting: each
// frame row is copied just before the first drawing over it (or at the
// latest when the frame is shown), one pass over each row instead of two. A
// clear still waiting is done in the same pass, only where no copy lands.
class TileCopier {
 public:
  // The frame's pixels, rows of four bytes a pixel.
  struct Frame {
    void* pixels = nullptr;
    int pitch = 0, height = 0;
  };

  // The batch's copies, placed and clipped, in their order: filled, once the
  // last batch is flushed, before start().
  std::vector<PlacedCopy>& copies() { return placed_; }
  // Leaves the copies waiting over rows [top, bottom) of the frame, reading
  // the sheet's pixels, which sheet holds (null: copied at once). With
  // clearArea, that part of the frame is cleared to clearValue first.
  void start(const Frame& frame, const void* sheetPixels, int sheetPitch,
             std::shared_ptr<const Texture> sheet, int top, int bottom, const PixelBox* clearArea,
             std::uint32_t clearValue);
  bool pending() const { return pending_; }
  // True when copies wait for the frame with these pixels.
  bool pendingOn(const void* framePixels) const { return pending_ && framePixels == frame_.pixels; }
  // Copies frame row y if it still waits (from a job over rows, each row by one thread).
  void copyRow(int y);
  // Copies every row still waiting.
  void flush();
  // Forgets the copies still waiting and lets go of their sheet.
  void letGo();

 private:
  // Copies over the same frame rows, in placed_.
  struct Band {
    std::size_t first, last;
  };
  std::vector<PlacedCopy> placed_;
  std::vector<Band> bands_;
  std::vector<std::uint8_t> rowsDone_;
  ClearPlan clearPlan_;
  bool pending_ = false;
  Frame frame_;
  std::shared_ptr<const Texture> sheet_;
  const std::uint8_t* sheetPixels_ = nullptr;
  int sheetPitch_ = 0;
  bool clearing_ = false;
  std::uint32_t clearValue_ = 0;
};

}  // namespace engine
