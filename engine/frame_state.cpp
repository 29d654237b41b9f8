/*
 * Turns what happened to a frame into a FrameState, and uses FrameFacts to decide whether the next
 * frame may be drawn in part or must be drawn whole.
 */
#include "engine/frame_state.hpp"

#include "engine/frame_changes.hpp"

namespace engine {

FrameState frameEnded(bool shown, bool recordedWhole) {
  if (!shown) return FrameState::DRAWN_NOT_SHOWN;
  return recordedWhole ? FrameState::SHOWN_CURRENT : FrameState::SHOWN_UNRECORDED;
}

FrameState windowChanged(FrameState state) {
  // Only SHOWN_CURRENT goes stale; no other state permits drawing in part anyway.
  return state == FrameState::SHOWN_CURRENT ? FrameState::SHOWN_STALE : state;
}

bool wasShown(FrameState state) {
  return state == FrameState::SHOWN_UNRECORDED || state == FrameState::SHOWN_STALE ||
         state == FrameState::SHOWN_CURRENT;
}

// The cheap checks run first, in order; changes.find runs only once all of them pass.
WholeReason chooseRedraw(const FrameFacts& f, FrameChanges& changes) {
  if (!f.incremental) return WholeReason::INCREMENTAL_OFF;
  if (!f.frame) return WholeReason::NO_FRAME;
  if (f.shown != FrameState::SHOWN_CURRENT) return WholeReason::NOT_CURRENT;
  if (f.frame != f.shownFrame || f.width != f.shownWidth || f.height != f.shownHeight)
    return WholeReason::OTHER_FRAME;
  if (!f.recordedWhole) return WholeReason::NOT_RECORDED_WHOLE;
  return changes.find(f.width, f.height) ? WholeReason::IN_PART : WholeReason::MOSTLY_CHANGED;
}

}  // namespace engine
