#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/sound.hpp"

namespace engine {

// Sound effects on mixer channels, one music track, master volume and mute.
// Without an audio device the game runs silent: init() logs one warning and
// every later call does nothing (volume and mute are still kept as values).
// Fades are stepped by update(), so they only depend on the elapsed times passed in.
class SoundSystem {
 public:
  enum class Kind { AUTO, SOUND, MUSIC };  // AUTO: ".ogg" is music, anything else a sound

  static constexpr int CHANNELS = 32;
  static constexpr int MAX_CHANNELS = 256;
  static constexpr double VOLUME_STEP = 0.1;
  // The most the decoder may read while it opens a music; a music that needs more is taken as damaged.
  static constexpr std::uint64_t MUSIC_OPEN_ALLOWANCE = std::uint64_t{64} << 20;

  SoundSystem();
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Opens the audio device; asset paths are relative to rootPath.
  bool init(const std::string& rootPath);
  bool ready() const { return open_; }

  // Loads a sound or music into the cache. A missing or broken file logs one warning per path.
  bool preload(const std::string& path, Kind kind = Kind::AUTO);

  Sound play(const std::string& path, double volume = 1.0, bool looped = false, bool persistent = false);
  // Stops every sound that is not persistent; called at a screen switch. Music goes on.
  void onStateSwitch();
  void stopAllSounds();
  // Once per fixed step: advances fades and forgets finished sounds.
  void update(double elapsed);

  // Playing the music that already plays keeps it running (no restart): its fade is
  // cancelled and its volume set. A missing file stops the current music.
  bool playMusic(const std::string& path, double volume = 1.0, bool looped = true);
  void stopMusic();
  double musicVolume() const { return musicVolume_; }
  // Cancels a running music fade.
  void setMusicVolume(double volume);
  // Restarts the current music if it no longer plays, then fades from -> to.
  void fadeInMusic(double seconds, double from = 0.0, double to = 1.0);
  // Fades from the present volume to 0; stops the music at the end unless told to keep it.
  void fadeOutMusic(double seconds, bool stopAtEnd = true);
  void cancelMusicFade() { musicFade_.active = false; }
  bool musicFading() const { return musicFade_.active; }
  bool musicPlaying() const;
  // Path of the current music; empty after stopMusic().
  const std::string& currentMusicPath() const { return musicPath_; }

  // Master volume 0..1, clamped.
  double volume() const { return masterVolume_; }
  void setVolume(double volume);
  bool muted() const { return muted_; }
  void setMuted(bool muted);
  void toggleMute() { setMuted(!muted_); }
  // Adds delta to the master volume (clamped) and unmutes.
  void changeVolume(double delta);
  // The volume keys, fed with this step's key releases: 0 toggles mute, + and - change by 0.1.
  void handleVolumeKeys(bool zeroReleased, bool plusReleased, bool minusReleased);

  // What would be heard: own volume x master x (muted ? 0 : 1); 0 for a sound that no longer plays.
  double effectiveVolumeOf(const Sound& sound) const;
  double effectiveMusicVolume() const;
  // The mixer's own setting (0..128) for the sound's channel and the music.
  int mixerVolumeOf(const Sound& sound) const;
  int mixerMusicVolume() const;
  int activeSoundCount() const;
  int warningCount() const { return warnings_; }

 private:
  friend class Sound;
  struct Fade {
    bool active = false;
    double from = 0.0;
    double to = 0.0;
    double duration = 0.0;
    double time = 0.0;
    bool stopAtEnd = false;
  };
  struct Channel {
    std::uint64_t generation = 0;
    double volume = 1.0;
    bool persistent = false;
    bool active = false;
    Fade fade;
  };
  struct Cache;

  // Advances a fade; returns the new value and clears `active` when the fade has ended.
  static double stepFade(Fade& fade, double elapsed);
  double gain() const { return muted_ ? 0.0 : masterVolume_; }
  std::string fullPath(const std::string& path) const;
  void warn(const std::string& message);
  // Make sure the path is in the cache; false (after one warning) when it cannot be loaded.
  bool loadChunk(const std::string& path);
  bool loadMusic(const std::string& path);
  int freeChannel();
  bool soundLive(const Sound& sound) const;
  void stopChannel(int channel);
  void applyChannelVolume(int channel);
  void applyMusicVolume();
  void applyAllVolumes();
  void stopSound(const Sound& sound);
  void setSoundVolume(const Sound& sound, double volume);
  double soundVolume(const Sound& sound) const;
  void fadeOutSound(const Sound& sound, double seconds);

  bool open_ = false;
  bool initTried_ = false;
  std::string rootPath_;
  std::unique_ptr<Cache> cache_;
  std::unordered_set<std::string> failed_;
  std::vector<Channel> channels_;
  std::string musicPath_;
  bool musicLooped_ = true;
  double musicVolume_ = 1.0;
  Fade musicFade_;
  double masterVolume_ = 1.0;
  bool muted_ = false;
  int warnings_ = 0;
};

}  // namespace engine
