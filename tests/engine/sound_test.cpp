/*
 * Checks the handles that the SoundSystem's play returns. A default handle is inert, and a handle
 * goes stale once its channel is reused or a state switch stops its sound. Fades fall linearly in
 * fixture steps of 1/60 s and stop the sound on the last step. Volume is clamped to 0..1 and
 * mirrored on the mixer's 0..128 scale.
 */
#include "engine/sound.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound_test_support.hpp"

namespace {

using engine::Sound;
using engine::SoundSystem;
using sound_test::SoundFixture;

// A default-constructed handle points at no sound: every write is ignored and every read reports
// stopped and silent.
TEST(SoundHandle, DefaultHandleIsInert) {
  Sound sound;
  sound.stop();
  sound.setVolume(0.5);
  sound.fadeOut(1.0);
  EXPECT_FALSE(sound.playing());
  EXPECT_EQ(sound.volume(), 0.0);
}

using SoundHandleTest = SoundFixture;

TEST_F(SoundHandleTest, StaleHandlesNeverTouchTheSoundsThatReusedTheirChannels) {
  // Fill every channel, stop them all, fill them again: each new sound sits on a channel
  // an old handle still points at.
  std::vector<Sound> old;
  for (int i = 0; i < SoundSystem::CHANNELS; ++i) old.push_back(sound_->play(BEEP, 1.0, true));
  for (Sound& sound : old) sound.stop();
  ASSERT_EQ(sound_->activeSoundCount(), 0);
  std::vector<Sound> fresh;
  for (int i = 0; i < SoundSystem::CHANNELS; ++i) fresh.push_back(sound_->play(BOOP, 0.7, true));

  // Each stale handle must read as stopped and silent, even though a live sound now sits on its
  // channel.
  for (Sound& sound : old) {
    EXPECT_FALSE(sound.playing());
    EXPECT_EQ(sound.volume(), 0.0);
    sound.stop();
    sound.setVolume(0.1);
    sound.fadeOut(0.1);
  }
  // 30 steps is half a second, longer than the 0.1 s fade sent through the stale handles, so a
  // fade that leaked would already have silenced the fresh sounds.
  steps(30);

  EXPECT_EQ(sound_->activeSoundCount(), SoundSystem::CHANNELS);
  for (const Sound& sound : fresh) {
    EXPECT_TRUE(sound.playing());
    EXPECT_DOUBLE_EQ(sound.volume(), 0.7);
  }
}

// onStateSwitch stops every sound, so a later play may reuse the old channel, and stopping through
// the old handle must leave the new sound alone.
TEST_F(SoundHandleTest, HandleOfASoundStoppedAtAScreenSwitchGoesStale) {
  Sound before = sound_->play(BEEP, 1.0, true);
  sound_->onStateSwitch();
  Sound after = sound_->play(BOOP, 1.0, true);
  before.stop();
  EXPECT_FALSE(before.playing());
  EXPECT_TRUE(after.playing());
}

// stepsToSilence is seconds times 60; for example, a 0.5 s fade at STEP = 1/60 s takes 30 steps.
struct FadeCase {
  double startVolume;
  double seconds;
  int stepsToSilence;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << "From" << c.startVolume << "Over" << c.seconds << "s";
}

class SoundFadeTest : public SoundFixture, public ::testing::WithParamInterface<FadeCase> {};

// For {1.0, 0.5, 30}: after 15 steps the volume is 0.5 (mixer lround(0.5*128) = 64), after 29 it
// is 1/30, and step 30 stops the sound.
TEST_P(SoundFadeTest, FadesLinearlyAndStopsOnTheLastStep) {
  const FadeCase& c = GetParam();
  Sound sound = sound_->play(BEEP, c.startVolume, true);
  sound.fadeOut(c.seconds);

  steps(c.stepsToSilence / 2);
  EXPECT_NEAR(sound.volume(), c.startVolume * 0.5, 1e-9);
  EXPECT_EQ(sound_->mixerVolumeOf(sound), static_cast<int>(std::lround(c.startVolume * 0.5 * 128)));

  // Every case has an even step count, so this leaves exactly one step before silence.
  steps(c.stepsToSilence / 2 - 1);
  ASSERT_TRUE(sound.playing());
  EXPECT_NEAR(sound.volume(), c.startVolume / c.stepsToSilence, 1e-9);

  steps(1);
  EXPECT_FALSE(sound.playing());
  EXPECT_EQ(sound_->activeSoundCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Durations, SoundFadeTest,
                         ::testing::Values(FadeCase{1.0, 0.5, 30}, FadeCase{0.8, 1.0, 60},
                                           FadeCase{0.6, 2.0, 120}));

TEST_F(SoundHandleTest, ZeroLengthFadeStopsAtOnce) {
  Sound sound = sound_->play(BEEP, 1.0, true);
  sound.fadeOut(0.0);
  EXPECT_FALSE(sound.playing());
}

// After 30 of 60 steps the fade is halfway; the next 120 steps would have finished it if setVolume
// had not cancelled it.
TEST_F(SoundHandleTest, SettingTheVolumeCancelsARunningFade) {
  Sound sound = sound_->play(BEEP, 1.0, true);
  sound.fadeOut(1.0);
  steps(30);
  sound.setVolume(0.9);
  steps(120);
  EXPECT_TRUE(sound.playing());
  EXPECT_DOUBLE_EQ(sound.volume(), 0.9);
}

// Volume 3.0 clamps to 1.0, which is mixer 128; -2.0 clamps to 0; 0.25 * 128 = 32.
TEST_F(SoundHandleTest, OwnVolumeIsClampedAndAppliedToTheMixer) {
  Sound loud = sound_->play(BEEP, 3.0, true);
  EXPECT_EQ(loud.volume(), 1.0);
  EXPECT_EQ(sound_->mixerVolumeOf(loud), 128);
  loud.setVolume(-2.0);
  EXPECT_EQ(loud.volume(), 0.0);
  EXPECT_EQ(sound_->mixerVolumeOf(loud), 0);
  EXPECT_TRUE(loud.playing());  // silent is not stopped
  loud.setVolume(0.25);
  EXPECT_EQ(sound_->mixerVolumeOf(loud), 32);
}

}  // namespace
