/*
 * Checks the Ctrl bindings, whose actions live in static members shared by every test. SetUp
 * resets them and calls init with a fresh engine::Input, and TearDown resets again. step() feeds
 * the injected keyboard and gamepad events to that input before actions are read. A parameterised
 * suite checks each action's name, the order of its inputs, and that every listed key and pad
 * input drives it. Single tests cover a second init, init without a game, PRESSED against
 * JUST_PRESSED timing, inputs merging into one press, the stick threshold, first-pad-only input
 * and unplugging.
 */
#include "shell/ctrl.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "support/input_injector.hpp"

namespace {

using engine::ActionDigital;
using engine::ActionInput;
using engine::InputDevice;
using engine::InputKind;
namespace Key = engine::Key;
namespace Pad = engine::Pad;

class CtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inject.ready());
    // Resetting first keeps state left by an earlier test or suite from turning init into a no-op,
    // since a second init changes nothing.
    Ctrl::reset();
    Ctrl::init(input);
  }
  void TearDown() override { Ctrl::reset(); }
  void step() { inject.step(input); }
  int attach() {
    const int handle = inject.attachPad();
    // A negative handle means no pad could be attached. The step lets the input take in the new
    // pad before anything is pressed.
    EXPECT_GE(handle, 0);
    step();
    return handle;
  }

  InputInjector inject;  // owns SDL: must outlive the input
  engine::Input input;
};

struct BindingCase {
  // This is a pointer to the static member, not its value. The cases are built at static
  // initialisation, before SetUp's init fills the members, so it is dereferenced only while a test
  // runs.
  ActionDigital** field;
  std::string name;
  std::vector<int> keys;
  std::vector<int> pads;
  InputKind kind;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const BindingCase& c, std::ostream* os) {
  *os << c.name;
}

class CtrlBindingTest : public CtrlTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(CtrlBindingTest, ActionHasItsNameAndInputsInOrder) {
  const BindingCase& c = GetParam();
  const ActionDigital* a = *c.field;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), c.name);
  std::vector<ActionInput> expected;
  // The expected order is every key first, then every pad input, all with the case's kind.
  for (int key : c.keys) expected.push_back({InputDevice::KEYBOARD, key, c.kind});
  for (int pad : c.pads) expected.push_back({InputDevice::GAMEPAD, pad, c.kind});
  ASSERT_EQ(a->inputs().size(), expected.size()) << c.name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(a->inputs()[i].device, expected[i].device) << c.name << " input " << i;
    EXPECT_EQ(a->inputs()[i].id, expected[i].id) << c.name << " input " << i;
    EXPECT_EQ(a->inputs()[i].kind, expected[i].kind) << c.name << " input " << i;
  }
  // Lookup by name must return the very object held in the static member.
  EXPECT_EQ(Ctrl::manager->find(c.name), a);
}

TEST_P(CtrlBindingTest, EveryInputDrivesTheAction) {
  const BindingCase& c = GetParam();
  const int p = attach();
  for (int key : c.keys) {
    inject.keyDown(key);
    step();
    EXPECT_TRUE((*c.field)->triggered) << c.name << " key " << key;
    // Each key is released and stepped before the next, so JUST_PRESSED actions see a fresh press
    // each time.
    inject.keyUp(key);
    step();
    EXPECT_FALSE((*c.field)->triggered) << c.name << " key " << key;
  }
  for (int id : c.pads) {
    // Ids from LEFT_STICK_DIGITAL_UP upwards are driven as stick directions through an axis, and
    // lower ids as buttons.
    const bool stick = id >= Pad::LEFT_STICK_DIGITAL_UP;
    const auto push = [&](bool down) {
      if (!stick) {
        inject.padButton(p, id, down);
        return;
      }
      const int axis = (id == Pad::LEFT_STICK_DIGITAL_UP || id == Pad::LEFT_STICK_DIGITAL_DOWN)
                           ? InputInjector::LEFT_Y
                           : InputInjector::LEFT_X;
      // Up and left push the axis negative, down and right positive. For example, up sets LEFT_Y
      // to -30000 and release sets it back to 0.
      const int sign = (id == Pad::LEFT_STICK_DIGITAL_UP || id == Pad::LEFT_STICK_DIGITAL_LEFT) ? -1 : 1;
      inject.padAxis(p, axis, down ? sign * 30000 : 0);
    };
    push(true);
    step();
    EXPECT_TRUE((*c.field)->triggered) << c.name << " pad " << id;
    push(false);
    step();
    EXPECT_FALSE((*c.field)->triggered) << c.name << " pad " << id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, CtrlBindingTest,
    ::testing::Values(BindingCase{&Ctrl::up, "up", {38}, {11, 34}, InputKind::PRESSED},
                      BindingCase{&Ctrl::down, "down", {40}, {12, 36}, InputKind::PRESSED},
                      BindingCase{&Ctrl::left, "left", {37}, {13, 37}, InputKind::PRESSED},
                      BindingCase{&Ctrl::right, "right", {39}, {14, 35}, InputKind::PRESSED},
                      BindingCase{&Ctrl::action, "action", {32, 13}, {0, 2}, InputKind::JUST_PRESSED},
                      BindingCase{&Ctrl::menu, "menu", {27}, {7}, InputKind::JUST_PRESSED},
                      BindingCase{&Ctrl::navUp, "menu-up", {38}, {11, 34}, InputKind::JUST_PRESSED},
                      BindingCase{&Ctrl::navDown, "menu-down", {40}, {12, 36}, InputKind::JUST_PRESSED},
                      BindingCase{&Ctrl::navLeft, "menu-left", {37}, {13, 37}, InputKind::JUST_PRESSED},
                      BindingCase{&Ctrl::navRight, "menu-right", {39}, {14, 35}, InputKind::JUST_PRESSED},
                      BindingCase{&Ctrl::skip, "skip", {17}, {5}, InputKind::PRESSED}),
    [](const ::testing::TestParamInfo<BindingCase>& info) {
      std::string name;
      // Test names may not contain '-', so for example "menu-up" becomes menu_up.
      for (char ch : info.param.name) name += ch == '-' ? '_' : ch;
      return name;
    });

TEST_F(CtrlTest, SecondInitChangesNothing) {
  ActionDigital* before = Ctrl::action;
  engine::ActionManager* manager = Ctrl::manager;
  Ctrl::init(input);
  EXPECT_TRUE(Ctrl::initialised);
  EXPECT_EQ(Ctrl::action, before);
  EXPECT_EQ(Ctrl::manager, manager);
  // Eleven actions, one per binding case above.
  EXPECT_EQ(manager->defaultSet().size(), 11);
}

TEST(CtrlWithoutGame, InitWithoutAGameFailsLoudlyAndStaysUninitialised) {
  // This test has no fixture, so it resets the static state itself. init() without an Input must
  // throw and leave action unset.
  Ctrl::reset();
  EXPECT_THROW(Ctrl::init(), std::logic_error);
  EXPECT_FALSE(Ctrl::initialised);
  EXPECT_EQ(Ctrl::action, nullptr);
}

TEST_F(CtrlTest, ActionsSurviveScreenSwitches) {
  EXPECT_EQ(Ctrl::manager->resetOnStateSwitch(), engine::ResetPolicy::NONE);
  // Two switches in a row check that the NONE policy keeps the action registered and live.
  input.onStateSwitch();
  input.onStateSwitch();
  ASSERT_EQ(Ctrl::manager->find("action"), Ctrl::action);
  inject.keyDown(Key::SPACE);
  step();
  EXPECT_TRUE(Ctrl::action->triggered);
}

TEST_F(CtrlTest, HeldSpaceFiresActionOnceAndAgainAfterRelease) {
  std::vector<bool> seen;
  inject.keyDown(Key::SPACE);
  for (int i = 0; i < 4; ++i) {
    step();
    seen.push_back(Ctrl::action->triggered);
  }
  inject.keyUp(Key::SPACE);
  step();
  seen.push_back(Ctrl::action->triggered);
  inject.keyDown(Key::SPACE);
  step();
  seen.push_back(Ctrl::action->triggered);
  // JUST_PRESSED means true on the press step only, false while held and after release, and true
  // again on a new press.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false, false, true}));
}

TEST_F(CtrlTest, HeldControlFiresSkipEveryStep) {
  inject.keyDown(Key::CONTROL);
  for (int i = 0; i < 5; ++i) {
    step();
    EXPECT_TRUE(Ctrl::skip->triggered) << "step " << i;
  }
  inject.keyUp(Key::CONTROL);
  step();
  EXPECT_FALSE(Ctrl::skip->triggered);
}

TEST_F(CtrlTest, HeldUpMovesEveryStepButNavigatesOnce) {
  inject.keyDown(Key::UP);
  step();
  EXPECT_TRUE(Ctrl::up->triggered);
  EXPECT_TRUE(Ctrl::navUp->triggered);
  for (int i = 0; i < 3; ++i) {
    step();
    EXPECT_TRUE(Ctrl::up->triggered);
    EXPECT_FALSE(Ctrl::navUp->triggered);
  }
}

TEST_F(CtrlTest, UpKeyAndDpadUpTogetherGiveOneNavigation) {
  const int p = attach();
  inject.keyDown(Key::UP);
  inject.padButton(p, Pad::DPAD_UP, true);
  step();
  EXPECT_TRUE(Ctrl::navUp->triggered);
  step();
  EXPECT_FALSE(Ctrl::navUp->triggered);
  // Letting go of one while the other stays down starts no new press.
  inject.keyUp(Key::UP);
  step();
  EXPECT_FALSE(Ctrl::navUp->triggered);
  // up, a PRESSED action, still reports the held d-pad while navUp stays false.
  EXPECT_TRUE(Ctrl::up->triggered);
}

TEST_F(CtrlTest, TapBetweenStepsStillActs) {
  // Press and release both land before one step, yet the action fires on it and not on the next.
  inject.keyDown(Key::ENTER);
  inject.keyUp(Key::ENTER);
  step();
  EXPECT_TRUE(Ctrl::action->triggered);
  step();
  EXPECT_FALSE(Ctrl::action->triggered);
}

TEST_F(CtrlTest, OnlyTheFirstGamepadDrivesTheActions) {
  const int first = attach();
  const int second = attach();
  inject.padButton(second, Pad::START, true);
  inject.padButton(second, Pad::RIGHT_SHOULDER, true);
  step();
  EXPECT_FALSE(Ctrl::menu->triggered);
  EXPECT_FALSE(Ctrl::skip->triggered);
  // Only the first pad's START makes menu fire.
  inject.padButton(first, Pad::START, true);
  step();
  EXPECT_TRUE(Ctrl::menu->triggered);
}

TEST_F(CtrlTest, StickNeedsMoreThanHalfTravel) {
  const int p = attach();
  // -15000 is under half the axis range and counts for nothing, while -25000 is over half and
  // starts a press. -32768 keeps it held, so up stays true but JUST_PRESSED navUp turns false.
  inject.padAxis(p, InputInjector::LEFT_Y, -15000);
  step();
  EXPECT_FALSE(Ctrl::up->triggered);
  EXPECT_FALSE(Ctrl::navUp->triggered);
  inject.padAxis(p, InputInjector::LEFT_Y, -25000);
  step();
  EXPECT_TRUE(Ctrl::up->triggered);
  EXPECT_TRUE(Ctrl::navUp->triggered);
  inject.padAxis(p, InputInjector::LEFT_Y, -32768);
  step();
  EXPECT_TRUE(Ctrl::up->triggered);
  EXPECT_FALSE(Ctrl::navUp->triggered);
}

TEST_F(CtrlTest, GamepadUnpluggedWhileHoldingStopsTheAction) {
  const int p = attach();
  inject.padButton(p, Pad::RIGHT_SHOULDER, true);
  step();
  ASSERT_TRUE(Ctrl::skip->triggered);
  inject.detachPad(p);
  step();
  // Detaching a pad while it holds skip must clear it, and the keyboard still drives skip
  // afterwards.
  EXPECT_FALSE(Ctrl::skip->triggered);
  inject.keyDown(Key::CONTROL);
  step();
  EXPECT_TRUE(Ctrl::skip->triggered);
}

}  // namespace
