/*
 * Checks the gamepad state of engine::Input by driving virtual pads through InputInjector and
 * reading the state after each step. The fixture attaches a pad and steps once so its device-added
 * event is seen. It also lists every id that is down, so a test can demand that exactly the
 * expected ones are. The tests cover each button id, the left stick's digital directions, taps
 * shorter than a step, which of several pads drives, unplugging mid-press, and a pad attached
 * before the Input exists.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input.hpp"
#include "support/input_injector.hpp"

namespace {

namespace Pad = engine::Pad;

class GamepadTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before its body, so an injector that is not ready is reported
  // once rather than as a string of unrelated failures.
  void SetUp() override { ASSERT_TRUE(inject.ready()); }
  void step() { inject.step(input); }
  const engine::Gamepad& pad() const { return input.gamepad(); }
  // A negative handle fails the test but is still returned as it is.
  int attach() {
    const int handle = inject.attachPad();
    EXPECT_GE(handle, 0);
    step();  // delivers the device-added event
    return handle;
  }
  // The ids that are down among [0, Pad::ID_COUNT).
  std::vector<int> downIds() const {
    std::vector<int> ids;
    // Scans every id, so a stray one down anywhere, such as a stick direction along with a button,
    // breaks an equality with the expected list.
    for (int id = 0; id < Pad::ID_COUNT; ++id) {
      if (pad().pressed(id)) ids.push_back(id);
    }
    return ids;
  }

  // Members are built in declaration order and destroyed in reverse, so the injector comes up
  // before the input and goes down after it.
  InputInjector inject;  // owns SDL: must outlive the input
  engine::Input input;
};

TEST_F(GamepadTest, WithoutAPadNothingIsDown) {
  step();
  EXPECT_FALSE(pad().connected());
  EXPECT_EQ(pad().activeId(), -1);
  EXPECT_TRUE(downIds().empty());
  EXPECT_FALSE(pad().anyJustPressed());
}

class PadButtonTest : public GamepadTest, public ::testing::WithParamInterface<int> {};

TEST_P(PadButtonTest, EachButtonArrivesUnderItsOwnId) {
  const int id = GetParam();
  const int p = attach();
  inject.padButton(p, id, true);
  step();
  EXPECT_TRUE(pad().justPressed(id));
  // Exactly this id and no other, so a button landing under a neighbouring id fails too.
  EXPECT_EQ(downIds(), std::vector<int>{id});
  // SDL holds back a guide release that follows its press within a quarter second.
  if (id == Pad::GUIDE) return;
  inject.padButton(p, id, false);
  step();
  EXPECT_TRUE(pad().justReleased(id));
  EXPECT_TRUE(downIds().empty());
}

// Range excludes its end: ids 0 to 14.
INSTANTIATE_TEST_SUITE_P(Buttons, PadButtonTest, ::testing::Range(0, 15));

// One axis set to one value for a step, and what must be down then.
struct StickCase {
  int axis;
  int value;
  std::optional<int> id;  // the one stick direction expected down, if any
};

// Shown in test names in place of the case's bytes: the axis and how far it is pushed.
void PrintTo(const StickCase& c, std::ostream* os) {
  // c.axis indexes this table directly, so every case's axis must lie in 0..3.
  static const char* const AXES[] = {"LeftX", "LeftY", "RightX", "RightY"};
  *os << AXES[c.axis] << c.value;
}

class StickTest : public GamepadTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickTest, LeftStickIsDigitalPastHalfTravel) {
  const StickCase c = GetParam();
  const int p = attach();
  inject.padAxis(p, c.axis, c.value);
  step();
  const std::vector<int> expected = c.id ? std::vector<int>{*c.id} : std::vector<int>{};
  EXPECT_EQ(downIds(), expected) << "axis " << c.axis << " value " << c.value;
  // Back at the centre, whatever was down must be released in that step.
  inject.padAxis(p, c.axis, 0);
  step();
  EXPECT_TRUE(downIds().empty());
  if (c.id) {
    EXPECT_TRUE(pad().justReleased(*c.id));
  }
}

// Half travel counts as down: 16384, half of 32768, presses RIGHT while 16000 and -16000 press
// nothing. The full 32767 and -32768 ends still count, and the right stick makes no digital
// direction.
INSTANTIATE_TEST_SUITE_P(
    Stick, StickTest,
    ::testing::Values(StickCase{InputInjector::LEFT_Y, -20000, Pad::LEFT_STICK_DIGITAL_UP},
                      StickCase{InputInjector::LEFT_X, 20000, Pad::LEFT_STICK_DIGITAL_RIGHT},
                      StickCase{InputInjector::LEFT_Y, 20000, Pad::LEFT_STICK_DIGITAL_DOWN},
                      StickCase{InputInjector::LEFT_X, -20000, Pad::LEFT_STICK_DIGITAL_LEFT},
                      StickCase{InputInjector::LEFT_X, 32767, Pad::LEFT_STICK_DIGITAL_RIGHT},
                      StickCase{InputInjector::LEFT_Y, -32768, Pad::LEFT_STICK_DIGITAL_UP},
                      StickCase{InputInjector::LEFT_X, 16384, Pad::LEFT_STICK_DIGITAL_RIGHT},
                      StickCase{InputInjector::LEFT_X, 16000, std::nullopt},
                      StickCase{InputInjector::LEFT_Y, -16000, std::nullopt},
                      StickCase{InputInjector::RIGHT_X, 30000, std::nullopt},
                      StickCase{InputInjector::RIGHT_Y, -30000, std::nullopt}));

TEST_F(GamepadTest, SwingingTheStickAcrossReleasesOneDirectionAndPressesTheOther) {
  const int p = attach();
  inject.padAxis(p, InputInjector::LEFT_X, -30000);
  step();
  // From full left to full right in one step, with no centred step between.
  inject.padAxis(p, InputInjector::LEFT_X, 30000);
  step();
  EXPECT_TRUE(pad().justReleased(Pad::LEFT_STICK_DIGITAL_LEFT));
  EXPECT_TRUE(pad().justPressed(Pad::LEFT_STICK_DIGITAL_RIGHT));
}

TEST_F(GamepadTest, TapBetweenTwoStepsStillCounts) {
  const int p = attach();
  inject.padButton(p, Pad::A, true);
  // pump delivers the press without updating the state, so press and release both wait for the
  // same step. The press must show first and the release one step later, rather than cancelling
  // out.
  inject.pump(input);
  inject.padButton(p, Pad::A, false);
  step();
  EXPECT_TRUE(pad().justPressed(Pad::A));
  step();
  EXPECT_TRUE(pad().justReleased(Pad::A));
  EXPECT_FALSE(pad().pressed(Pad::A));
}

TEST_F(GamepadTest, OnlyTheFirstConnectedPadDrives) {
  const int first = attach();
  const int second = attach();
  EXPECT_EQ(pad().count(), 2);
  inject.padButton(second, Pad::A, true);
  inject.padAxis(second, InputInjector::LEFT_Y, -30000);
  step();
  EXPECT_TRUE(downIds().empty());
  inject.padButton(first, Pad::B, true);
  step();
  EXPECT_EQ(downIds(), std::vector<int>{Pad::B});
}

TEST_F(GamepadTest, UnpluggedMidPressReleasesAndNothingStaysDown) {
  const int p = attach();
  inject.padButton(p, Pad::START, true);
  inject.padAxis(p, InputInjector::LEFT_X, 30000);
  step();
  ASSERT_TRUE(pad().pressed(Pad::START));
  // START and the stick's RIGHT are both down when the pad goes; both must be let go, and the
  // release reported for one step only.
  inject.detachPad(p);
  step();
  EXPECT_FALSE(pad().connected());
  EXPECT_TRUE(pad().justReleased(Pad::START));
  EXPECT_TRUE(downIds().empty());
  step();
  EXPECT_FALSE(pad().justReleased(Pad::START));
  EXPECT_TRUE(downIds().empty());
}

TEST_F(GamepadTest, NextPadTakesOverWithWhatItHolds) {
  const int first = attach();
  const int second = attach();
  inject.padButton(first, Pad::A, true);
  inject.padButton(second, Pad::X, true);
  step();
  ASSERT_EQ(downIds(), std::vector<int>{Pad::A});
  inject.detachPad(first);
  // Losing the driving pad hands over to the next one, whose held X shows as a fresh press in the
  // same step that A is released.
  step();
  EXPECT_TRUE(pad().justReleased(Pad::A));
  EXPECT_TRUE(pad().justPressed(Pad::X));
  EXPECT_EQ(downIds(), std::vector<int>{Pad::X});
  inject.padButton(second, Pad::Y, true);
  step();
  EXPECT_TRUE(pad().justPressed(Pad::Y));
}

TEST_F(GamepadTest, ReconnectedPadQueuesBehindTheOneNowActive) {
  const int first = attach();
  const int second = attach();
  inject.detachPad(first);
  step();
  // Attached after the first pad left, so it waits behind the second, which now drives; its A must
  // not show.
  const int third = attach();
  inject.padButton(third, Pad::A, true);
  step();
  EXPECT_FALSE(pad().pressed(Pad::A));
  inject.padButton(second, Pad::A, true);
  step();
  EXPECT_TRUE(pad().justPressed(Pad::A));
}

TEST(GamepadAtStart, PadConnectedBeforeTheInputIsOpenedOnce) {
  InputInjector inject;
  ASSERT_TRUE(inject.ready());
  const int p = inject.attachPad();
  ASSERT_GE(p, 0);
  engine::Input input;
  // The pad is found when the Input is constructed, before any step.
  EXPECT_EQ(input.gamepad().count(), 1);
  inject.step(input);  // the added event for the same pad must not add it twice
  EXPECT_EQ(input.gamepad().count(), 1);
  inject.padButton(p, engine::Pad::A, true);
  inject.step(input);
  EXPECT_TRUE(input.gamepad().justPressed(engine::Pad::A));
}

}  // namespace
