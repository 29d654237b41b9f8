/*
 * Tests digital actions of the input engine by injecting key, mouse and gamepad events and reading
 * each action's triggered flag after a step. Each step() hands the injector's queued events to
 * engine::Input. The fixture registers one ActionManager, and most actions go into its default
 * set. Two parameterized suites run each InputKind through a press, hold and release sequence, and
 * each ResetPolicy through a state switch. The other tests cover several inputs bound to one
 * action, a missing gamepad, callbacks and registering a second manager.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.hpp"
#include "support/input_injector.hpp"

namespace {

using engine::ActionDigital;
using engine::InputKind;
namespace Key = engine::Key;
namespace Pad = engine::Pad;

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the injector could not start, the test stops here before any input or manager is created.
    ASSERT_TRUE(inject.ready());
    // The returned reference's address is kept so every test can reach the same manager's default
    // set.
    manager = &input.addManager(std::make_unique<engine::ActionManager>());
  }
  void step() { inject.step(input); }
  // Actions go into the manager's default set, and the returned pointer is used to bind inputs and
  // read triggered.
  ActionDigital* add(const char* name) {
    return manager->defaultSet().add(std::make_unique<ActionDigital>(name));
  }

  InputInjector inject;  // owns SDL: must outlive the input
  engine::Input input;
  engine::ActionManager* manager = nullptr;
};

struct KindCase {
  InputKind kind;
  // triggered in: before the press, the press step, a held step, the release step, after
  bool expected[5];
};

// Shown in test names in place of the case's bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
  switch (c.kind) {
    case InputKind::JUST_RELEASED:
      *os << "JustReleased";
      break;
    case InputKind::RELEASED:
      *os << "Released";
      break;
    case InputKind::PRESSED:
      *os << "Pressed";
      break;
    case InputKind::JUST_PRESSED:
      *os << "JustPressed";
      break;
  }
}

class ActionKindTest : public ActionTest, public ::testing::WithParamInterface<KindCase> {};

// A key and the mouse button go through the same kinds in the same steps.
TEST_P(ActionKindTest, KeyAndMouseFireUnderTheirKind) {
  struct Device {
    const char* name;
    void (*bind)(ActionDigital&, InputKind);
    void (*press)(InputInjector&);
    void (*release)(InputInjector&);
  };
  // Each row pairs a binding with matching press and release calls, so one loop drives the key and
  // the mouse button through the same phases.
  const Device devices[] = {
      {"key", [](ActionDigital& a, InputKind k) { a.addKey(Key::SPACE, k); },
       [](InputInjector& i) { i.keyDown(Key::SPACE); }, [](InputInjector& i) { i.keyUp(Key::SPACE); }},
      {"mouse", [](ActionDigital& a, InputKind k) { a.addMouse(k); },
       [](InputInjector& i) { i.mouseDown(1, 1); }, [](InputInjector& i) { i.mouseUp(1, 1); }},
  };
  const KindCase c = GetParam();
  for (const Device& d : devices) {
    SCOPED_TRACE(d.name);
    // Each device gets a fresh action named after it, and only that action's flag is checked in
    // its pass.
    ActionDigital* a = add(d.name);
    d.bind(*a, c.kind);
    // The step runs before the read, so phase n is the state just after the nth step of the
    // sequence.
    const auto check = [&](int phase) {
      step();
      EXPECT_EQ(a->triggered, c.expected[phase]) << "phase " << phase;
    };
    check(0);
    d.press(inject);
    check(1);
    check(2);
    d.release(inject);
    check(3);
    check(4);
  }
}

// For RELEASED, the action fires before the press (phase 0), stays off while held (1, 2) and fires
// again from the release step on (3, 4). JUST_RELEASED fires only in the release step.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionKindTest,
    ::testing::Values(KindCase{InputKind::PRESSED, {false, true, true, false, false}},
                      KindCase{InputKind::JUST_PRESSED, {false, true, false, false, false}},
                      KindCase{InputKind::RELEASED, {true, false, false, true, true}},
                      KindCase{InputKind::JUST_RELEASED, {false, false, false, true, false}}));

TEST_F(ActionTest, AnyOfSeveralInputsFiresAndKindsAreKeptPerInput) {
  ActionDigital* a = add("a");
  // The key bindings chain because addKey returns the action, and each key keeps the kind it was
  // bound with.
  a->addKey(Key::ENTER, InputKind::JUST_PRESSED).addKey(Key::CONTROL, InputKind::PRESSED);
  inject.keyDown(Key::ENTER);
  step();
  EXPECT_TRUE(a->triggered);
  step();
  EXPECT_FALSE(a->triggered);  // Enter held, but it only counts when it goes down
  inject.keyDown(Key::CONTROL);
  step();
  step();
  // Enter is still held, so this true comes from the Control binding under PRESSED.
  EXPECT_TRUE(a->triggered);
}

TEST_F(ActionTest, MissingGamepadFiresNoKindAtAll) {
  ActionDigital* a = add("a");
  // With no pad, even RELEASED does not fire; once a pad is attached with A up it does, and
  // pressing A stops it.
  a->addGamepad(Pad::A, InputKind::RELEASED);
  step();
  EXPECT_FALSE(a->triggered);
  const int p = inject.attachPad();
  step();
  EXPECT_TRUE(a->triggered);
  inject.padButton(p, Pad::A, true);
  step();
  EXPECT_FALSE(a->triggered);
}

TEST_F(ActionTest, CallbackRunsInEveryStepTheActionFires) {
  int calls = 0;
  ActionDigital* a = manager->defaultSet().add(std::make_unique<ActionDigital>(
      "a", [&calls](ActionDigital& self) { calls += self.triggered ? 1 : 100; }));
  a->addKey(Key::A, InputKind::PRESSED);
  step();
  inject.keyDown(Key::A);
  step();
  step();
  EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, OnlyOneManagerIsKept) {
  ActionDigital* a = add("kept");
  // A second registration hands back the first manager, whose actions are still found by name.
  engine::ActionManager& again = input.addManager(std::make_unique<engine::ActionManager>());
  EXPECT_EQ(&again, manager);
  EXPECT_EQ(input.manager(), manager);
  EXPECT_EQ(manager->find("kept"), a);
  EXPECT_EQ(manager->find("missing"), nullptr);
}

struct PolicyCase {
  engine::ResetPolicy policy;
  bool defaultKept;
  bool otherKept;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const PolicyCase& c, std::ostream* os) {
  switch (c.policy) {
    case engine::ResetPolicy::NONE:
      *os << "None";
      break;
    case engine::ResetPolicy::DEFAULT_SET_ONLY:
      *os << "DefaultSetOnly";
      break;
    case engine::ResetPolicy::ALL_SETS:
      *os << "AllSets";
      break;
  }
}

class ResetPolicyTest : public ActionTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(ResetPolicyTest, ScreenSwitchAppliesThePolicy) {
  const PolicyCase c = GetParam();
  manager->setResetOnStateSwitch(c.policy);
  ActionDigital* inDefault = add("default");
  inDefault->addKey(Key::SPACE, InputKind::PRESSED);
  // An action in another set, which the policy may treat apart from the default set.
  manager->addSet("extra").add(std::make_unique<ActionDigital>("other"));
  input.onStateSwitch();
  EXPECT_EQ(manager->find("default") != nullptr, c.defaultKept);
  EXPECT_EQ(manager->find("other") != nullptr, c.otherKept);
  // When the default action is kept, its Space binding still fires after the switch.
  if (c.defaultKept) {
    inject.keyDown(Key::SPACE);
    step();
    EXPECT_TRUE(inDefault->triggered);
  }
}

// NONE keeps both actions, DEFAULT_SET_ONLY drops only the default set's action, and ALL_SETS
// drops both.
INSTANTIATE_TEST_SUITE_P(Policies, ResetPolicyTest,
                         ::testing::Values(PolicyCase{engine::ResetPolicy::NONE, true, true},
                                           PolicyCase{engine::ResetPolicy::DEFAULT_SET_ONLY, false, true},
                                           PolicyCase{engine::ResetPolicy::ALL_SETS, false, false}));

}  // namespace
