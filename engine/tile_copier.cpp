/*
 * Defers an opaque tile batch's copies into the frame so each row is written in one pass. A row is
 * written just before something draws over it, or at flush. start groups the placed copies into
 * bands, marks rows [top, bottom) as waiting and holds the sheet so its pixels stay valid. copyRow
 * does one waiting row: the clear first, then the copies. flush runs copyRow over every row on the
 * shared row workers and drops the sheet; letGo drops the work without copying.
 */
#include "engine/tile_copier.hpp"

#include <algorithm>
#include <cstring>

#include "engine/row_workers.hpp"

namespace engine {

void TileCopier::start(const Frame& frame, const void* sheetPixels, int sheetPitch,
                       std::shared_ptr<const Texture> sheet, int top, int bottom, const PixelBox* clearArea,
                       std::uint32_t clearValue) {
  clearing_ = clearArea != nullptr;
  // The plan is built from the copies, so the clear fills only where no copy lands.
  if (clearing_) clearPlan_.plan(placed_, *clearArea, frame.height);
  frame_ = frame;
  sheetPixels_ = static_cast<const std::uint8_t*>(sheetPixels);
  sheetPitch_ = sheetPitch;
  clearValue_ = clearValue;
  bands_.clear();
  // Only neighbouring copies with equal y and height are merged. For example, three copies at y 0
  // with height 16, then two at y 16, give bands [0,3) and [3,5).
  for (std::size_t first = 0; first < placed_.size();) {
    std::size_t last = first + 1;
    while (last < placed_.size() && placed_[last].y == placed_[first].y &&
           placed_[last].height == placed_[first].height)
      ++last;
    bands_.push_back({first, last});
    first = last;
  }
  // Rows outside [top, bottom) start as done, so copyRow never touches them.
  rowsDone_.assign(static_cast<std::size_t>(frame.height), 1);
  std::fill(rowsDone_.begin() + top, rowsDone_.begin() + bottom, 0);
  sheet_ = std::move(sheet);
  pending_ = true;
  // The sheet's pixels are sure to stay only while it is held.
  if (!sheet_) flush();
}

void TileCopier::copyRow(int y) {
  auto& done = rowsDone_[static_cast<std::size_t>(y)];
  // With one flag per row, a row reached early and again in flush is written only once.
  if (done) return;
  done = 1;
  auto* out = static_cast<std::uint8_t*>(frame_.pixels) + static_cast<std::ptrdiff_t>(y) * frame_.pitch;
  // The clear comes first so the copies overwrite it.
  if (clearing_) clearPlan_.fillRow(reinterpret_cast<std::uint32_t*>(out), y, clearValue_);
  // Band by band and copy by copy, as they were given: where two overlap the later one wins.
  for (const Band& band : bands_) {
    const PlacedCopy& head = placed_[band.first];
    if (y < head.y || y >= head.y + head.height) continue;
    for (std::size_t k = band.first; k < band.last; ++k) {
      const PlacedCopy& c = placed_[k];
      // A copy at y 32 with sourceY 64 reads sheet row 67 for frame row 35.
      std::memcpy(out + static_cast<std::ptrdiff_t>(c.x) * 4,
                  sheetPixels_ + static_cast<std::ptrdiff_t>(c.sourceY + y - c.y) * sheetPitch_ +
                      static_cast<std::ptrdiff_t>(c.sourceX) * 4,
                  static_cast<std::size_t>(c.width) * 4);
    }
  }
}

void TileCopier::flush() {
  if (!pending_) return;
  // Rows already copied during drawing are skipped inside copyRow.
  RowWorkers::shared().run(frame_.height, [&](int top, int end) {
    for (int y = top; y < end; ++y) copyRow(y);
  });
  pending_ = false;
  sheet_.reset();
}

void TileCopier::letGo() {
  // The waiting rows are left unwritten.
  pending_ = false;
  sheet_.reset();
}

}  // namespace engine
