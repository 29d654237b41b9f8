/*
 * Each handle call forwards to the sound system that created the sound, which checks the handle is
 * still live; a default handle, having no system, does nothing and reads as silent.
 */
#include "engine/sound.hpp"

#include "engine/sound_system.hpp"

namespace engine {

void Sound::stop() {
  if (system_ != nullptr) system_->stopSound(*this);
}

bool Sound::playing() const {
  return system_ != nullptr && system_->soundLive(*this);
}

void Sound::setVolume(double volume) {
  if (system_ != nullptr) system_->setSoundVolume(*this, volume);
}

double Sound::volume() const {
  return system_ != nullptr ? system_->soundVolume(*this) : 0.0;
}

void Sound::fadeOut(double seconds) {
  if (system_ != nullptr) system_->fadeOutSound(*this, seconds);
}

}  // namespace engine
