#pragma once

#include <cstdint>

namespace engine {

class SoundSystem;

// A handle to one playing sound. Cheap to copy; once the sound has ended or its
// channel was given to another sound, every operation is a no-op. A default
// handle refers to nothing. The sound system must outlive its handles.
class Sound {
 public:
  Sound() = default;

  void stop();
  bool playing() const;
  // Own volume 0..1 (clamped); master volume and mute apply on top.
  void setVolume(double volume);
  // Own volume, or 0 when the sound no longer plays.
  double volume() const;
  // Linear fade from the current volume to 0 over `seconds`, then stop.
  void fadeOut(double seconds);

 private:
  friend class SoundSystem;
  Sound(SoundSystem* system, int channel, std::uint64_t generation)
      : system_(system), channel_(channel), generation_(generation) {}

  SoundSystem* system_ = nullptr;
  int channel_ = -1;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
