/*
 * Tests SoundSystem mostly through the shared SoundFixture, which provides sound_, root_, steps()
 * and the BEEP, BOOP, THEME and OTHER_THEME paths. The areas covered are running with no audio
 * device, screen switches, more sounds than mixer channels, the preload cache, paths that are
 * missing or are no usable sound, music with a damaged end, master volume and mute, and music
 * fades counted in fixed steps. Tests that try one path under many conditions build a new
 * SoundSystem for each case, so warnings and refused paths start from nothing. Each file they make
 * is removed afterwards.
 */
#include "engine/sound_system.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "sound_test_support.hpp"
#include "support/stderr_capture.hpp"

namespace {

using engine::Sound;
using engine::SoundSystem;
using sound_test::ScopedEnv;
using sound_test::SoundFixture;

// --- no audio device -------------------------------------------------------

TEST(SoundSystemWithoutDevice, RunsSilentWithOneWarningAndKeepsVolumeSettings) {
  // An audio driver name that SDL cannot find makes init fail, so everything below runs with no
  // device open.
  ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
  const auto root = std::filesystem::temp_directory_path() / "pobi_sound_nodevice";
  sound_test::writeWav(root / "assets/sounds/beep.wav", 1.0);
  SoundSystem sound;
  StderrCapture err;
  EXPECT_FALSE(sound.init(root.string()));
  EXPECT_FALSE(sound.ready());
  EXPECT_EQ(sound.warningCount(), 1);
  EXPECT_NE(err.text().find("runs without sound"), std::string::npos) << err.text();

  // With no device, every playback call must do no harm: nothing loads, the handles report that
  // they are not playing, and the volumes read as zero.
  EXPECT_FALSE(sound.preload("assets/sounds/beep.wav"));
  Sound beep = sound.play("assets/sounds/beep.wav", 1.0, true, true);
  Sound missing = sound.play("assets/sounds/missing.wav");
  beep.setVolume(0.5);
  beep.fadeOut(1.0);
  EXPECT_FALSE(beep.playing());
  EXPECT_FALSE(missing.playing());
  EXPECT_FALSE(sound.playMusic("assets/sounds/beep.wav"));
  sound.fadeInMusic(1.0);
  sound.fadeOutMusic(1.0);
  // 120 update steps give any fade time to finish; even then nothing may be playing.
  for (int i = 0; i < 120; ++i) sound.update(sound_test::STEP);
  sound.onStateSwitch();
  sound.stopMusic();
  beep.stop();
  EXPECT_FALSE(sound.musicPlaying());
  EXPECT_EQ(sound.currentMusicPath(), "");
  EXPECT_EQ(sound.activeSoundCount(), 0);
  EXPECT_EQ(sound.effectiveVolumeOf(beep), 0.0);
  EXPECT_EQ(sound.mixerMusicVolume(), 0);

  // The settings overlay and the volume keys still work on the values.
  sound.handleVolumeKeys(false, false, true);
  // One minus press takes 0.1 off the master volume, so the volume starts at 1.0 here and ends at
  // 0.9.
  EXPECT_DOUBLE_EQ(sound.volume(), 0.9);
  // The first flag is the mute key, as in the ZeroMutes case further down.
  sound.handleVolumeKeys(true, false, false);
  EXPECT_TRUE(sound.muted());

  // A second init fails again but adds no second warning.
  EXPECT_FALSE(sound.init(root.string()));
  EXPECT_EQ(sound.warningCount(), 1);
  std::filesystem::remove_all(root);
}

// --- sounds ----------------------------------------------------------------

using SoundSystemTest = SoundFixture;

TEST_F(SoundSystemTest, ScreenSwitchStopsOnlyNonPersistentSoundsAndLeavesMusic) {
  // Only click passes true as the fourth argument, and only click survives onStateSwitch. The
  // looping sound (third argument true) is stopped just like the one-shot sound, and the music
  // keeps playing.
  Sound click = sound_->play(BEEP, 1.0, false, true);
  Sound step = sound_->play(BOOP, 0.5);
  Sound loop = sound_->play(BOOP, 1.0, true);
  ASSERT_TRUE(sound_->playMusic(THEME));
  ASSERT_EQ(sound_->activeSoundCount(), 3);

  sound_->onStateSwitch();

  EXPECT_TRUE(click.playing());
  EXPECT_FALSE(step.playing());
  EXPECT_FALSE(loop.playing());
  EXPECT_EQ(sound_->activeSoundCount(), 1);
  EXPECT_TRUE(sound_->musicPlaying());
}

TEST_F(SoundSystemTest, MoreSoundsThanChannelsAllPlay) {
  std::vector<Sound> sounds;
  // CHANNELS + 8 looping sounds are started together. The test expects every one of them to report
  // playing and to be counted, so running out of mixer channels must not drop any sound.
  for (int i = 0; i < SoundSystem::CHANNELS + 8; ++i) sounds.push_back(sound_->play(BEEP, 1.0, true));
  for (const Sound& sound : sounds) EXPECT_TRUE(sound.playing());
  EXPECT_EQ(sound_->activeSoundCount(), SoundSystem::CHANNELS + 8);
}

TEST_F(SoundSystemTest, PreloadedFilesPlayFromTheCache) {
  EXPECT_TRUE(sound_->preload(BEEP));
  EXPECT_TRUE(sound_->preload(THEME, SoundSystem::Kind::MUSIC));
  // Deleting the files after preloading shows that the later play and playMusic calls are served
  // from the cache, with no warning.
  std::filesystem::remove(root_ / BEEP);
  std::filesystem::remove(root_ / THEME);

  EXPECT_TRUE(sound_->play(BEEP).playing());
  EXPECT_TRUE(sound_->playMusic(THEME));
  EXPECT_TRUE(sound_->musicPlaying());
  EXPECT_EQ(sound_->warningCount(), 0);
}

TEST_F(SoundSystemTest, MissingOrBrokenFilesWarnOncePerPathAndPlayNothing) {
  for (const char* path : {MISSING, BROKEN}) {
    SCOPED_TRACE(path);
    const int before = sound_->warningCount();
    EXPECT_FALSE(sound_->preload(path));
    // Five plays of the same bad path add exactly one warning to the count taken before the loop.
    // A good sound still plays after both bad paths have been tried.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(sound_->play(path).playing());
    EXPECT_EQ(sound_->warningCount(), before + 1);
  }
  EXPECT_EQ(sound_->activeSoundCount(), 0);
  EXPECT_TRUE(sound_->play(BEEP).playing());
}

TEST_F(SoundSystemTest, MissingMusicSilencesTheCurrentMusic) {
  ASSERT_TRUE(sound_->playMusic(THEME));
  // A failing playMusic also stops the music that was playing and clears the current path, giving
  // one warning.
  EXPECT_FALSE(sound_->playMusic("assets/music/missing.ogg"));
  EXPECT_FALSE(sound_->musicPlaying());
  EXPECT_EQ(sound_->currentMusicPath(), "");
  EXPECT_EQ(sound_->warningCount(), 1);
}

// --- files that are no sound ----------------------------------------------

// A wave header promising `bytes` of 16-bit stereo at the device's rate, the rest of the file a hole: it
// would load and play if its size were not checked first.
void writeHugeWav(const std::filesystem::path& file, std::uint64_t bytes) {
  std::vector<char> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
  // the data.
  sound_test::putLe(out, static_cast<std::uint32_t>(bytes + 36), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  sound_test::putLe(out, 16, 4);
  // The format chunk gives PCM (1), 2 channels, 44100 Hz, 44100 * 4 bytes per second, and 4-byte
  // frames of two 16-bit samples.
  sound_test::putLe(out, 1, 2);
  sound_test::putLe(out, 2, 2);
  sound_test::putLe(out, 44100, 4);
  sound_test::putLe(out, 44100 * 4, 4);
  sound_test::putLe(out, 4, 2);
  sound_test::putLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  sound_test::putLe(out, static_cast<std::uint32_t>(bytes), 4);
  std::ofstream(file, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
  // Growing the file to the 44 header bytes plus bytes fills the data with zero bytes that the
  // test never writes itself.
  std::filesystem::resize_file(file, out.size() + bytes);
}

struct NoSoundCase {
  const char* name;
  std::function<void(const std::filesystem::path&, std::uint64_t limit)> make;
};

// Each is opened at most once (an endless device or a pipe would otherwise be read for ever, on the first
// play if not before), stays silent and gives one warning on stderr.
TEST_F(SoundSystemTest, FilesThatAreNoSoundAreTriedOnceAndStaySilent) {
  namespace fs = std::filesystem;
  // Each maker turns the path into one kind of unusable file. Only the oversize maker uses the
  // limit: it puts exactly the limit's worth of data behind the 44-byte header, so the file is
  // larger than the bound by exactly the header.
  const std::vector<NoSoundCase> cases = {
      {"a link to an endless device", [](const fs::path& f, auto) { fs::create_symlink("/dev/zero", f); }},
      {"a folder", [](const fs::path& f, auto) { fs::create_directory(f); }},
      {"a pipe nobody writes to", [](const fs::path& f, auto) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
      {"larger than the bound", [](const fs::path& f, std::uint64_t limit) { writeHugeWav(f, limit); }},
      {"damaged", [](const fs::path& f, auto) { std::ofstream(f, std::ios::binary) << "RIFF and no more"; }},
  };
  const struct Kind {
    const char* path;
    SoundSystem::Kind kind;
    std::uint64_t limit;
  } kinds[] = {{"assets/sounds/odd.wav", SoundSystem::Kind::SOUND, engine::Assets::MAX_FILE_BYTES},
               {"assets/music/odd.ogg", SoundSystem::Kind::MUSIC, engine::Assets::MAX_MUSIC_BYTES}};
  for (const auto& c : cases) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(c.name) + ", " + k.path);
      // A new system for each pair, so no refused path or warning count carries over from an
      // earlier case.
      sound_ = std::make_unique<SoundSystem>();
      ASSERT_TRUE(sound_->init(root_.string()));
      const fs::path file = root_ / k.path;
      // Clears whatever the last pair left at this path, which may be a folder or a link.
      fs::remove_all(file);
      c.make(file, k.limit);
      // An ASSERT inside a maker (the pipe case) only leaves the lambda, so the test checks for a
      // fatal failure here and stops.
      if (HasFatalFailure()) return;
      StderrCapture err;
      const auto playIt = [&] {
        return k.kind == SoundSystem::Kind::SOUND ? sound_->play(k.path).playing()
                                                  : sound_->playMusic(k.path);
      };
      EXPECT_FALSE(sound_->preload(k.path, k.kind));
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(playIt());
      // One preload and three plays together give exactly one warning, and that warning names the
      // path on stderr.
      EXPECT_EQ(sound_->warningCount(), 1);
      EXPECT_NE(err.text().find(k.path), std::string::npos) << err.text();
      // Not tried again, even once a good file takes its place.
      fs::remove_all(file);
      sound_test::writeWav(file, 1.0);
      // The path stays refused for the life of this system, so even a valid file gives no sound
      // and no new warning.
      EXPECT_FALSE(playIt());
      EXPECT_EQ(sound_->warningCount(), 1);
      EXPECT_EQ(sound_->activeSoundCount(), 0);
      EXPECT_FALSE(sound_->musicPlaying());
      fs::remove_all(file);
    }
  }
}

// --- music with a damaged end ----------------------------------------------

struct DamagedEndCase {
  const char* name;
  std::uint64_t tail;  // bytes after the music's last page
  bool noise;          // noise, else zeros (a hole in the file)
  // Whether preload, playMusic and musicPlaying are expected to succeed. When they are expected to
  // fail, exactly one "Music damaged" warning is expected.
  bool loads;
};

// The decoder looks for the last page from the end backwards, reading all it has passed again at every
// step: a long damaged end once took minutes to open. Such music is refused after a bounded search, with
// one warning; music with a short damaged end still plays.
TEST_F(SoundSystemTest, MusicWithALongDamagedEndIsRefusedAfterABoundedSearch) {
  namespace fs = std::filesystem;
  // The game's built music supplies a valid Ogg stream, and each case appends its damaged end to
  // that stream.
  const fs::path made = fs::path(POBI_GAME_DIR) / "assets/music/bgm.ogg";
  ASSERT_TRUE(fs::exists(made)) << "the game's music is not built: " << made;
  // 64 << 10 is 64 KiB and must still load. Ends of 16 MiB or 400 MiB of zeros, or 8 MiB of noise,
  // must be refused.
  const std::vector<DamagedEndCase> cases = {
      {"a short end of zeros", 64 << 10, false, true},
      {"a long end of zeros", std::uint64_t{16} << 20, false, false},
      {"a long end of noise", std::uint64_t{8} << 20, true, false},
      {"a huge end of zeros", std::uint64_t{400} << 20, false, false},
  };
  for (const DamagedEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    sound_ = std::make_unique<SoundSystem>();
    ASSERT_TRUE(sound_->init(root_.string()));
    const char* path = "assets/music/damaged.ogg";
    const fs::path file = root_ / path;
    fs::copy_file(made, file, fs::copy_options::overwrite_existing);
    const std::uint64_t good = fs::file_size(file);
    if (c.noise) {
      std::ofstream out(file, std::ios::binary | std::ios::app);
      // A linear congruential generator with a fixed seed gives the same noise on every run, using
      // the top byte of each state. Blocks of 64 KiB are appended until the tail is reached, so 8
      // MiB is exactly 128 blocks.
      std::uint32_t seed = 12345;
      std::vector<char> block(1 << 16);
      for (std::uint64_t done = 0; done < c.tail; done += block.size()) {
        for (char& b : block) b = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
    } else {
      // Growing the file appends all the zeros in one call, which keeps even the 400 MiB case fast
      // to build.
      fs::resize_file(file, good + c.tail);
    }
    StderrCapture err;
    EXPECT_EQ(sound_->preload(path), c.loads);
    EXPECT_EQ(sound_->playMusic(path), c.loads);
    EXPECT_EQ(sound_->musicPlaying(), c.loads);
    EXPECT_EQ(sound_->warningCount(), c.loads ? 0 : 1);
    if (!c.loads) {
      EXPECT_NE(err.text().find("Music damaged"), std::string::npos) << err.text();
    }
    sound_.reset();
    fs::remove(file);
  }
}

// --- master volume and mute ------------------------------------------------

TEST_F(SoundSystemTest, MasterVolumeAndMuteScaleEverythingAudible) {
  Sound sound = sound_->play(BEEP, 0.5, true);
  ASSERT_TRUE(sound_->playMusic(THEME, 0.8));

  // Effective volumes are the own volume times the master volume: 0.5 * 0.5 = 0.25 for the sound
  // and 0.8 * 0.5 = 0.4 for the music. Mixer values are those times 128, rounded: 32 and 51.2 →
  // 51.
  sound_->setVolume(0.5);
  EXPECT_DOUBLE_EQ(sound_->effectiveVolumeOf(sound), 0.25);
  EXPECT_DOUBLE_EQ(sound_->effectiveMusicVolume(), 0.4);
  EXPECT_EQ(sound_->mixerVolumeOf(sound), 32);
  EXPECT_EQ(sound_->mixerMusicVolume(), 51);

  sound_->setMuted(true);
  Sound whileMuted = sound_->play(BOOP, 1.0, true);
  EXPECT_EQ(sound_->mixerVolumeOf(whileMuted), 0);  // silent from its first sample
  sound_->setVolume(0.75);                          // stays muted
  EXPECT_TRUE(sound_->muted());
  for (const Sound& s : {sound, whileMuted}) {
    EXPECT_EQ(sound_->effectiveVolumeOf(s), 0.0);
    EXPECT_EQ(sound_->mixerVolumeOf(s), 0);
  }
  EXPECT_EQ(sound_->mixerMusicVolume(), 0);
  EXPECT_DOUBLE_EQ(sound.volume(), 0.5);  // own volume untouched by mute

  // Unmuting brings back the master volume of 0.75 that was set while muted. That gives 0.5 * 0.75
  // = 0.375 → 48, 1.0 * 0.75 * 128 = 96 for whileMuted, and 0.8 * 0.75 * 128 = 76.8 → 77 for the
  // music.
  sound_->toggleMute();
  EXPECT_DOUBLE_EQ(sound_->effectiveVolumeOf(sound), 0.375);
  EXPECT_EQ(sound_->mixerVolumeOf(sound), 48);
  EXPECT_EQ(sound_->mixerVolumeOf(whileMuted), 96);
  EXPECT_EQ(sound_->mixerMusicVolume(), 77);

  sound_->setMuted(true);
  // Changing the volume unmutes. The master volume drops from 0.75 to 0.5, so the sound is back at
  // 0.25 * 128 = 32.
  sound_->changeVolume(-0.25);
  EXPECT_FALSE(sound_->muted());
  EXPECT_EQ(sound_->mixerVolumeOf(sound), 32);
}

struct MasterCase {
  const char* name;
  std::function<void(SoundSystem&)> act;
  double volume;
  bool muted;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const MasterCase& c, std::ostream* os) {
  *os << c.name;
}

class MasterVolumeTest : public SoundFixture, public ::testing::WithParamInterface<MasterCase> {};

TEST_P(MasterVolumeTest, ClampsAndHandlesTheVolumeKeys) {
  // Every case starts unmuted at 0.5, and the expected volume is compared exactly.
  sound_->setVolume(0.5);
  GetParam().act(*sound_);
  EXPECT_EQ(sound_->volume(), GetParam().volume);  // exact: the slider shows it as a percentage
  EXPECT_EQ(sound_->muted(), GetParam().muted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MasterVolumeTest,
    ::testing::Values(
        MasterCase{"AboveOne", [](SoundSystem& s) { s.setVolume(1.7); }, 1.0, false},
        MasterCase{"BelowZero", [](SoundSystem& s) { s.setVolume(-0.3); }, 0.0, false},
        MasterCase{"NotANumber",
                   [](SoundSystem& s) { s.setVolume(std::numeric_limits<double>::quiet_NaN()); }, 0.0, false},
        MasterCase{"PlusAtTheTop",
                   [](SoundSystem& s) {
                     // Eight plus presses from 0.5 would reach 1.3; the volume has to stop at 1.0.
                     for (int i = 0; i < 8; ++i) s.handleVolumeKeys(false, true, false);
                   },
                   1.0, false},
        MasterCase{"MinusDownToExactlyZero",
                   [](SoundSystem& s) {
                     s.setVolume(1.0);
                     // Ten minus presses from 1.0 must land on exactly 0.0, not on a small
                     // remainder left by repeatedly subtracting 0.1.
                     for (int i = 0; i < 10; ++i) s.handleVolumeKeys(false, false, true);
                   },
                   0.0, false},
        MasterCase{"MinusBelowZeroStaysZero",
                   [](SoundSystem& s) {
                     // Seven steps of -0.1 from 0.5 would reach -0.2; the volume has to clamp to
                     // 0.
                     for (int i = 0; i < 7; ++i) s.changeVolume(-0.1);
                   },
                   0.0, false},
        MasterCase{"PlusFromZeroIsExact",
                   [](SoundSystem& s) {
                     s.setVolume(0.0);
                     // Three presses from 0 must give exactly 0.3. Adding 0.1 three times in
                     // double arithmetic gives 0.30000000000000004, which the exact comparison
                     // would reject.
                     for (int i = 0; i < 3; ++i) s.handleVolumeKeys(false, true, false);
                   },
                   0.3, false},
        MasterCase{"ZeroMutes", [](SoundSystem& s) { s.handleVolumeKeys(true, false, false); }, 0.5, true},
        MasterCase{"ZeroTwiceUnmutes",
                   [](SoundSystem& s) {
                     s.handleVolumeKeys(true, false, false);
                     s.handleVolumeKeys(true, false, false);
                   },
                   0.5, false},
        MasterCase{"MinusUnmutes",
                   [](SoundSystem& s) {
                     s.setMuted(true);
                     // A minus press while muted both unmutes and lowers the volume from 0.5 to
                     // 0.4.
                     s.handleVolumeKeys(false, false, true);
                   },
                   0.4, false},
        MasterCase{"PlusAtTheTopStillUnmutes",
                   [](SoundSystem& s) {
                     s.setVolume(1.0);
                     s.setMuted(true);
                     // At 1.0, a plus press cannot raise the volume, but it still unmutes.
                     s.handleVolumeKeys(false, true, false);
                   },
                   1.0, false}),
    [](const ::testing::TestParamInfo<MasterCase>& info) { return std::string(info.param.name); });

// --- music -----------------------------------------------------------------

struct MusicFadeCase {
  const char* name;
  double startVolume;
  std::function<void(SoundSystem&)> fade;
  int steps;
  double halfway;
  double end;
  bool playsAfter;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const MusicFadeCase& c, std::ostream* os) {
  *os << c.name;
}

class MusicFadeTest : public SoundFixture, public ::testing::WithParamInterface<MusicFadeCase> {};

TEST_P(MusicFadeTest, ReachesItsEndValueExactlyAfterItsSteps) {
  const MusicFadeCase& c = GetParam();
  ASSERT_TRUE(sound_->playMusic(THEME, c.startVolume));
  c.fade(*sound_);

  // At half the steps, the volume is halfway along a straight line. For example, InBetweenValues
  // goes from 0.2 to 0.6 over 30 steps and reads 0.4 after 15. The mixer volume is that value
  // times 128, rounded.
  steps(c.steps / 2);
  EXPECT_NEAR(sound_->musicVolume(), c.halfway, 1e-9);
  EXPECT_EQ(sound_->mixerMusicVolume(), static_cast<int>(std::lround(c.halfway * 128)));
  // One step before the end the fade is still running. The last step must land exactly on the end
  // value.
  steps(c.steps / 2 - 1);
  EXPECT_TRUE(sound_->musicFading());
  EXPECT_TRUE(sound_->musicPlaying());

  steps(1);
  EXPECT_FALSE(sound_->musicFading());
  EXPECT_EQ(sound_->musicVolume(), c.end);
  EXPECT_EQ(sound_->musicPlaying(), c.playsAfter);
  EXPECT_EQ(sound_->currentMusicPath(), c.playsAfter ? THEME : "");

  steps(30);  // nothing moves after the end
  EXPECT_EQ(sound_->musicVolume(), c.end);
  EXPECT_EQ(sound_->musicPlaying(), c.playsAfter);
}

// In these cases the fades take 60 steps per second: 1.0 s is 60 steps and 2.0 s is 120.
// fadeInMusic(0.5, 0.2, 0.6) runs from 0.2 to 0.6 in 30 steps, whatever volume the music started
// at. fadeOutMusic with false leaves the music playing at volume 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicFadeTest,
    ::testing::Values(
        MusicFadeCase{"InFromSilence", 0.0, [](SoundSystem& s) { s.fadeInMusic(1.0); }, 60, 0.5, 1.0, true},
        MusicFadeCase{"InBetweenValues", 1.0, [](SoundSystem& s) { s.fadeInMusic(0.5, 0.2, 0.6); }, 30, 0.4,
                      0.6, true},
        MusicFadeCase{"OutAndStop", 0.8, [](SoundSystem& s) { s.fadeOutMusic(2.0); }, 120, 0.4, 0.0, false},
        MusicFadeCase{"OutAndKeep", 1.0, [](SoundSystem& s) { s.fadeOutMusic(1.0, false); }, 60, 0.5, 0.0,
                      true}),
    [](const ::testing::TestParamInfo<MusicFadeCase>& info) { return std::string(info.param.name); });

// A fade-out under way is dropped by replaying the same music, by setting the
// music volume, and by new music (which may start a fade of its own).
TEST_F(SoundSystemTest, WhatCancelsAMusicFade) {
  struct Case {
    const char* name;
    int stepsBefore;
    bool (*cancel)(SoundSystem&);
    bool fadingAfter;
    const char* music;
  };
  const Case cases[] = {
      {"replaying the current music", 30, [](SoundSystem& s) { return s.playMusic(THEME, 1.0); }, false,
       THEME},
      {"setting the music volume", 30,
       [](SoundSystem& s) {
         s.setMusicVolume(1.0);
         return true;
       },
       false, THEME},
      {"new music fading in", 10,
       [](SoundSystem& s) {
         // New music started at volume 0 replaces THEME during its fade-out. The fade that follows
         // is the new music's own fade-in, which is why fading is still true afterwards.
         const bool played = s.playMusic(OTHER_THEME, 0.0);
         s.fadeInMusic(1.0);
         return played;
       },
       true, OTHER_THEME},
  };
  // Each case starts a one-second fade-out and cancels it partway. After 60 more steps, the music
  // must be playing at volume 1.0, so the cancelled fade may neither finish nor leave the volume
  // where it stopped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sound_->playMusic(THEME));
    sound_->fadeOutMusic(1.0);
    steps(c.stepsBefore);
    EXPECT_TRUE(c.cancel(*sound_));
    EXPECT_EQ(sound_->musicFading(), c.fadingAfter);
    steps(60);
    EXPECT_EQ(sound_->currentMusicPath(), c.music);
    EXPECT_TRUE(sound_->musicPlaying());
    EXPECT_EQ(sound_->musicVolume(), 1.0);
    // Stopping the music gives the next case a clean start.
    sound_->stopMusic();
  }
}

TEST_F(SoundSystemTest, FadingWithoutMusicDoesNothing) {
  // With no music, neither call starts a fade, and the music volume stays at 1.0.
  sound_->fadeInMusic(1.0);
  sound_->fadeOutMusic(1.0);
  EXPECT_FALSE(sound_->musicFading());
  steps(60);
  EXPECT_FALSE(sound_->musicPlaying());
  EXPECT_EQ(sound_->musicVolume(), 1.0);
}

}  // namespace
