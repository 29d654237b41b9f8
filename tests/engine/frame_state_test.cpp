// The frame's state from frame to frame, and the choice between drawing a
// frame in part and drawing it whole, with the reason for it.
#include "engine/frame_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/frame_changes.hpp"

namespace {

using engine::FrameFacts;
using engine::FrameState;
using engine::WholeReason;

// frameEnded reports SHOWN_CURRENT only when both flags are true. A false first flag gives
// DRAWN_NOT_SHOWN whatever the second flag says, so the second flag only matters once the frame
// was shown.
TEST(FrameStateTest, AFrameShownIsCurrentUntilTheWindowChanges) {
  EXPECT_EQ(engine::frameEnded(true, true), FrameState::SHOWN_CURRENT);
  EXPECT_EQ(engine::frameEnded(true, false), FrameState::SHOWN_UNRECORDED);
  EXPECT_EQ(engine::frameEnded(false, true), FrameState::DRAWN_NOT_SHOWN);
  EXPECT_EQ(engine::frameEnded(false, false), FrameState::DRAWN_NOT_SHOWN);
  // windowChanged turns SHOWN_CURRENT into SHOWN_STALE, and the loop below checks that each other
  // state listed passes through it unchanged.
  EXPECT_EQ(engine::windowChanged(FrameState::SHOWN_CURRENT), FrameState::SHOWN_STALE);
  for (FrameState s : {FrameState::NOTHING_SHOWN, FrameState::DRAWN_NOT_SHOWN, FrameState::SHOWN_UNRECORDED,
                       FrameState::SHOWN_STALE})
    EXPECT_EQ(engine::windowChanged(s), s);
  // wasShown is false for the two states where nothing reached the window, and true for the three
  // shown ones, whether current, stale or unrecorded.
  EXPECT_FALSE(engine::wasShown(FrameState::NOTHING_SHOWN));
  EXPECT_FALSE(engine::wasShown(FrameState::DRAWN_NOT_SHOWN));
  EXPECT_TRUE(engine::wasShown(FrameState::SHOWN_UNRECORDED));
  EXPECT_TRUE(engine::wasShown(FrameState::SHOWN_STALE));
  EXPECT_TRUE(engine::wasShown(FrameState::SHOWN_CURRENT));
}

// One parameter: the name printed for the test, an edit applied to the baseline facts, and the
// reason chooseRedraw must then give.
struct ChoiceCase {
  const char* name;
  std::function<void(FrameFacts&)> change;
  WholeReason want;
};
// gtest calls this overload to print the parameter, so a failure names the case and does not dump
// its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class FrameChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FrameChoiceTest, SaysWhyAFrameIsDrawnWhole) {
  // Only the address is used: pointing frame and shownFrame at the same object makes them compare
  // equal.
  static const int frame = 0;
  // The baseline passes every check: the same frame and 1920 x 1080 size as shown, shown current
  // and recorded whole. Each case's edit then breaks at most one of these facts.
  FrameFacts facts;
  facts.frame = facts.shownFrame = &frame;
  facts.width = facts.shownWidth = 1920;
  facts.height = facts.shownHeight = 1080;
  facts.shown = FrameState::SHOWN_CURRENT;
  facts.recordedWhole = true;
  GetParam().change(facts);
  // The frame shown and the one drawn: a clear and one fill that moved.
  engine::FrameChanges changes;
  // Records a clear over EVERYWHERE and one fill with the given x and box. Calling it once, ending
  // the frame, and calling it again gives chooseRedraw a previous and a current frame to compare.
  const auto frameWith = [&](double x, const engine::PixelBox& box) {
    changes.add(engine::RecordedDrawing::CLEAR, 0, 0).box = engine::EVERYWHERE;
    engine::RecordedDrawing& d = changes.add(engine::RecordedDrawing::FILL, 0, 0);
    d.rect.x = x;
    d.box = box;
  };
  frameWith(0, {0, 0, 100, 100});
  changes.endFrame();
  // Over most of the frame, for the one case that says so.
  frameWith(1, GetParam().want == WholeReason::MOSTLY_CHANGED ? engine::PixelBox{0, 0, 1920, 600}
                                                              : engine::PixelBox{0, 0, 101, 100});
  // With the 100 x 100 box grown to 101 x 100 the answer is IN_PART. In the MostlyChanged case the
  // box is 1920 x 600, about 56% of the 1920 x 1080 frame.
  EXPECT_EQ(engine::chooseRedraw(facts, changes), GetParam().want);
}

// MostlyChanged leaves the facts untouched, so it differs from InPart only in the second frame's
// box.
INSTANTIATE_TEST_SUITE_P(
    Facts, FrameChoiceTest,
    ::testing::Values(
        ChoiceCase{"InPart", [](FrameFacts&) {}, WholeReason::IN_PART},
        ChoiceCase{"Off", [](FrameFacts& f) { f.incremental = false; }, WholeReason::INCREMENTAL_OFF},
        ChoiceCase{"NoFrame", [](FrameFacts& f) { f.frame = nullptr; }, WholeReason::NO_FRAME},
        ChoiceCase{"NothingShown", [](FrameFacts& f) { f.shown = FrameState::NOTHING_SHOWN; },
                   WholeReason::NOT_CURRENT},
        ChoiceCase{"NotShown", [](FrameFacts& f) { f.shown = FrameState::DRAWN_NOT_SHOWN; },
                   WholeReason::NOT_CURRENT},
        ChoiceCase{"ShownUnrecorded", [](FrameFacts& f) { f.shown = FrameState::SHOWN_UNRECORDED; },
                   WholeReason::NOT_CURRENT},
        ChoiceCase{"WindowChanged", [](FrameFacts& f) { f.shown = FrameState::SHOWN_STALE; },
                   WholeReason::NOT_CURRENT},
        ChoiceCase{"AnotherFrame", [](FrameFacts& f) { f.shownFrame = nullptr; }, WholeReason::OTHER_FRAME},
        ChoiceCase{"AnotherWidth", [](FrameFacts& f) { f.width = 1280; }, WholeReason::OTHER_FRAME},
        ChoiceCase{"AnotherHeight", [](FrameFacts& f) { f.height = 720; }, WholeReason::OTHER_FRAME},
        ChoiceCase{"NotRecordedWhole", [](FrameFacts& f) { f.recordedWhole = false; },
                   WholeReason::NOT_RECORDED_WHOLE},
        ChoiceCase{"MostlyChanged", [](FrameFacts&) {}, WholeReason::MOSTLY_CHANGED}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
