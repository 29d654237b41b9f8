// The volume keys and held keys as the running game sees them, whatever screen is up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/input.hpp"
#include "engine/keyboard.hpp"
#include "engine/sound_system.hpp"
#include "shell/ctrl.hpp"
#include "shell/level_transition_state.hpp"
#include "support/harness.hpp"

namespace {

namespace Key = engine::Key;

struct VolumeCase {
  std::string name;
  double startVolume;
  bool startMuted;
  int key;
  double volume;
  bool muted;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << c.name;
}

class VolumeKeysTest : public ::testing::TestWithParam<VolumeCase> {
 protected:
  engine::SoundSystem& sound() { return h.game().sound(); }

  // Holds the key for a few steps (nothing changes yet), then lets go.
  void pressAndRelease(int key) {
    const double volume = sound().volume();
    const bool muted = sound().muted();
    h.input().keyDown(key);
    h.step(3);
    EXPECT_DOUBLE_EQ(sound().volume(), volume) << "changed before the release";
    EXPECT_EQ(sound().muted(), muted) << "changed before the release";
    h.input().keyUp(key);
    h.step();
  }

  void check(const VolumeCase& c) {
    sound().setVolume(c.startVolume);
    sound().setMuted(c.startMuted);
    pressAndRelease(c.key);
    EXPECT_NEAR(sound().volume(), c.volume, 1e-9);
    EXPECT_EQ(sound().muted(), c.muted);
  }

  Harness h;
};

TEST_P(VolumeKeysTest, ActOnReleaseOnTheTitleScreen) {
  check(GetParam());
}

TEST_P(VolumeKeysTest, ActOnReleaseWhileAScreenFadesIn) {
  h.game().switchState(std::make_unique<LevelTransitionState>(2, 2));
  h.step();
  ASSERT_NE(h.stateAs<LevelTransitionState>(), nullptr);
  check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VolumeKeysTest,
    ::testing::Values(VolumeCase{"ZeroMutes", 0.5, false, Key::ZERO, 0.5, true},
                      VolumeCase{"ZeroUnmutes", 0.5, true, Key::ZERO, 0.5, false},
                      VolumeCase{"NumpadZeroMutes", 0.5, false, Key::NUMPAD_ZERO, 0.5, true},
                      VolumeCase{"PlusRaisesAndUnmutes", 0.5, true, Key::PLUS, 0.6, false},
                      VolumeCase{"PlusStopsAtOne", 1.0, false, Key::PLUS, 1.0, false},
                      VolumeCase{"NumpadPlusRaises", 0.3, false, Key::NUMPAD_PLUS, 0.4, false},
                      VolumeCase{"MinusLowersAndUnmutes", 0.5, true, Key::MINUS, 0.4, false},
                      VolumeCase{"MinusStopsAtZero", 0.0, false, Key::MINUS, 0.0, false},
                      VolumeCase{"NumpadMinusLowers", 0.7, false, Key::NUMPAD_MINUS, 0.6, false}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

// A key held while the game switches screens stays down on the new screen: a held direction keeps
// acting, but a press that was already used does not act a second time.
TEST(HeldKeyAcrossScreenSwitch, StaysDownWithoutANewPress) {
  Harness h;
  ASSERT_NE(Ctrl::right, nullptr);
  h.input().keyDown(Key::RIGHT);
  h.input().keyDown(Key::SPACE);
  h.step();
  ASSERT_TRUE(Ctrl::right->triggered);
  ASSERT_TRUE(Ctrl::action->triggered);

  h.game().switchState(std::make_unique<LevelTransitionState>(2, 2));
  h.step();
  ASSERT_NE(h.stateAs<LevelTransitionState>(), nullptr);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Ctrl::right->triggered) << "step " << i;
    EXPECT_FALSE(Ctrl::navRight->triggered) << "step " << i;
    EXPECT_FALSE(Ctrl::action->triggered) << "step " << i;
    h.step();
  }
  h.input().keyUp(Key::RIGHT);
  h.step();
  EXPECT_FALSE(Ctrl::right->triggered);
  EXPECT_TRUE(h.game().input().keyboard().justReleased(Key::RIGHT));
}

}  // namespace
