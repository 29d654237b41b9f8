#pragma once

#include <cstdint>

namespace engine {

class FrameChanges;

// What the window shows of the last frame ended, against its recorded
// drawings and the frame drawn into. The rules:
// - A frame ended without being shown (drawn and read, as a screenshot is)
//   leaves DRAWN_NOT_SHOWN: the window holds an older one; nothing is shown again.
// - A frame shown leaves SHOWN_CURRENT when its recorded drawings say all of
//   it (it starts from a clear and nothing was drawn unrecorded), else
//   SHOWN_UNRECORDED, which can be shown again only as the window's path holds it.
// - A new window size, game-area size or view, or a window that may have
//   lost its picture, turns SHOWN_CURRENT into SHOWN_STALE: the next frame is
//   drawn whole, and the last one is shown again by drawing it whole again.
// - Only from SHOWN_CURRENT may the next frame be drawn in part.
enum class FrameState : std::uint8_t {
  NOTHING_SHOWN,
  DRAWN_NOT_SHOWN,
  SHOWN_UNRECORDED,
  SHOWN_STALE,
  SHOWN_CURRENT,
};

// The state once a frame ends.
FrameState frameEnded(bool shown, bool recordedWhole);
// The state once the window, the game area or the view changed.
FrameState windowChanged(FrameState state);
// True when a frame was shown, so that it can be shown again.
bool wasShown(FrameState state);

// Why a frame is drawn whole; IN_PART when it is drawn only where it changed.
enum class WholeReason : std::uint8_t {
  IN_PART,
  // Drawing in part is turned off.
  INCREMENTAL_OFF,
  // There is no frame of pixels to keep (the GPU, or SDL scales the drawing).
  NO_FRAME,
  // The last frame shown is not in the frame, or the window lost it.
  NOT_CURRENT,
  // The frame drawn into is another one, or another size, than the one shown.
  OTHER_FRAME,
  // This frame drew something unrecorded, was carried out already, or does not start from a clear.
  NOT_RECORDED_WHOLE,
  // More than half of it changed: one pass over all of it is cheaper.
  MOSTLY_CHANGED,
};

// What decides between drawing a frame in part and drawing it whole.
struct FrameFacts {
  bool incremental = true;
  // The frame our own code would draw into now, and its size.
  const void* frame = nullptr;
  int width = 0, height = 0;
  // The one the last frame was shown from.
  const void* shownFrame = nullptr;
  int shownWidth = 0, shownHeight = 0;
  FrameState shown = FrameState::NOTHING_SHOWN;
  // The frame being drawn: recorded whole (from a clear, nothing unrecorded)
  // and none of it carried out yet.
  bool recordedWhole = false;
};

// Chooses between drawing in part and drawing whole; with IN_PART, changes
// holds the rectangles to draw again.
WholeReason chooseRedraw(const FrameFacts& facts, FrameChanges& changes);

}  // namespace engine
