/*
 * Plays sounds and music through SDL_mixer on one audio device opened by init. Files are read once
 * into a cache keyed by the path as given, and a path that fails is remembered so it is not read
 * again. Each mixer channel has a Channel entry holding its own volume, its fade and a generation
 * that play() raises, so a Sound handle stays live only while its channel still plays the sound it
 * was made for. update(), given the elapsed time, notices sounds that ended by themselves and
 * advances channel and music fades. Every volume sent to the mixer is an own volume times gain().
 */
#include "engine/sound_system.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/assets.hpp"
#include "engine/bounded_file.hpp"
#include "engine/bounded_stream.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
struct StreamCloser {
  void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

// Clamps to 0..1 (NaN counts as 0) and snaps to a fine grid, so that ten steps of
// -0.1 from 1 land on exactly 0 instead of a float crumb above it.
double clampUnit(double value) {
  // Written as a negated test so NaN, which fails every comparison, also lands on 0. Rounding to
  // nine decimals turns e.g. 0.30000000000000004 into 0.3.
  if (!(value > 0.0)) return 0.0;
  if (value >= 1.0) return 1.0;
  return std::round(value * 1e9) / 1e9;
}

// MIX_MAX_VOLUME is 128, so a volume of 0.5 becomes mixer level 64.
int toMixer(double volume) {
  return static_cast<int>(std::lround(clampUnit(volume) * MIX_MAX_VOLUME));
}

// Why a file was not even opened: refused by the checks, or not there at all.
std::string refusal(const char* what, const std::string& path, const std::string& problem) {
  // errno is saved before any string is built, since the allocations that follow may change it.
  const int error = errno;
  // A refusal by the checks comes back as their message with the path appended.
  if (!problem.empty()) return problem + path;
  return std::string("Cannot load ") + what + " \"" + path + "\": " + std::strerror(error);
}

bool isMusicFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Compared in lower case, so .OGG counts too; preload's automatic choice treats only this
  // extension as music.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ogg";
}

}  // namespace

// A music and the stream it reads while it plays; the music goes first.
struct LoadedMusic {
  std::unique_ptr<SDL_RWops, StreamCloser> stream;
  // Declared after the stream so it is destroyed before it; the stream is not handed to the mixer
  // to close, so only this pointer closes it.
  std::unique_ptr<Mix_Music, MusicDeleter> music;
};

struct SoundSystem::Cache {
  std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks;
  std::unordered_map<std::string, LoadedMusic> music;
};

SoundSystem::SoundSystem() : cache_(std::make_unique<Cache>()) {}

SoundSystem::~SoundSystem() {
  // Without an open device nothing was started, so nothing is shut down.
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  cache_.reset();  // chunks and music must go before the device closes
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundSystem::init(const std::string& rootPath) {
  // The root is taken even when the device is already open, so a later call can change where files
  // are read from.
  rootPath_ = rootPath;
  if (open_) return true;
  if (initTried_) return false;  // stays silent; the warning was given once
  initTried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    warn(std::string("No audio device, the game runs without sound: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  // 44100 Hz, the mixer's default sample format, two channels and buffers of 1024 samples.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    warn(std::string("Cannot open the audio device, the game runs without sound: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Sized to the count the mixer reports back rather than to CHANNELS as asked.
  channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(CHANNELS)), Channel{});
  open_ = true;
  // Only now, since applyMusicVolume does nothing while open_ is false.
  applyMusicVolume();
  return true;
}

std::string SoundSystem::fullPath(const std::string& path) const {
  // An empty root leaves the path as given, so it resolves against the working directory.
  if (rootPath_.empty()) return path;
  return (std::filesystem::path(rootPath_) / path).string();
}

void SoundSystem::warn(const std::string& message) {
  ++warnings_;
  Log::warn("%s", message.c_str());
}

bool SoundSystem::loadChunk(const std::string& path) {
  if (cache_->chunks.contains(path)) return true;
  if (failed_.contains(path)) return false;
  // Tried once: a sound that fails stays silent, never read again.
  failed_.insert(path);
  std::string problem;
  const auto bytes = BoundedFile::read(fullPath(path), Assets::MAX_FILE_BYTES, &problem);
  if (!bytes) {
    warn(refusal("sound", path, problem));
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  // The second argument 1 makes the mixer close rw itself, also when decoding fails.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (chunk == nullptr) {
    warn("Cannot load sound \"" + path + "\": " + Mix_GetError());
    return false;
  }
  // Success takes the path back out of the failed set, which was filled before the attempt so
  // every early return leaves it there.
  failed_.erase(path);
  cache_->chunks.emplace(path, chunk);
  return true;
}

bool SoundSystem::loadMusic(const std::string& path) {
  if (cache_->music.contains(path)) return true;
  if (failed_.contains(path)) return false;
  failed_.insert(path);
  // Music is streamed from the file while it plays, so the checked file is kept open beside it.
  std::string problem;
  LoadedMusic loaded;
  loaded.stream.reset(BoundedFile::stream(fullPath(path), Assets::MAX_MUSIC_BYTES, &problem));
  if (!loaded.stream) {
    warn(refusal("music", path, problem));
    return false;
  }
  // With a damaged end the decoder searches backwards for the last page, reading the rest again at every
  // step back: minutes for a large file. The allowance ends that search within a fraction of a second.
  BoundedStream::setReadingAllowance(loaded.stream.get(), MUSIC_OPEN_ALLOWANCE);
  // The 0 keeps the mixer from closing the stream; LoadedMusic owns it.
  loaded.music.reset(Mix_LoadMUS_RW(loaded.stream.get(), 0));
  // In the warning below, >> 20 turns the allowance from bytes into whole megabytes.
  if (BoundedStream::allowanceSpent(loaded.stream.get())) {
    // Even if a decoder took it, one that was cut short knows the file wrong.
    warn("Music damaged (no end found in " + std::to_string(MUSIC_OPEN_ALLOWANCE >> 20) +
         " MB of reading), not loaded: " + path);
    return false;
  }
  if (!loaded.music) {
    warn("Cannot load music \"" + path + "\": " + Mix_GetError());
    return false;
  }
  // Lifted once the music is open, so reading during playback is not cut short.
  BoundedStream::setReadingAllowance(loaded.stream.get(), BoundedStream::NO_ALLOWANCE);
  failed_.erase(path);
  cache_->music.emplace(path, std::move(loaded));
  return true;
}

bool SoundSystem::preload(const std::string& path, Kind kind) {
  if (!open_) return false;
  // AUTO chooses by file extension through isMusicFile.
  if (kind == Kind::AUTO) kind = isMusicFile(path) ? Kind::MUSIC : Kind::SOUND;
  return kind == Kind::MUSIC ? loadMusic(path) : loadChunk(path);
}

int SoundSystem::freeChannel() {
  const int count = static_cast<int>(channels_.size());
  for (int i = 0; i < count; ++i) {
    // The first channel the mixer reports idle is reused before any new one is made.
    if (Mix_Playing(i) == 0) return i;
  }
  if (count >= MAX_CHANNELS) return -1;
  // Doubling: with 16 busy channels it asks for 32 and hands out index 16, the first new one. The
  // mixer may grant fewer than asked; when it grants none new, no channel is given.
  const int grown = Mix_AllocateChannels(std::min(count * 2, MAX_CHANNELS));
  if (grown <= count) return -1;
  channels_.resize(static_cast<std::size_t>(grown));
  return count;
}

Sound SoundSystem::play(const std::string& path, double volume, bool looped, bool persistent) {
  if (!open_ || !loadChunk(path)) return {};
  const int index = freeChannel();
  if (index < 0) return {};  // hundreds of sounds at once: one more is not missed
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  // Raising the generation makes every older handle to this channel stop counting as live.
  ++channel.generation;
  channel.volume = clampUnit(volume);
  channel.persistent = persistent;
  channel.fade = Fade{};
  applyChannelVolume(index);  // before playing, so the first samples are already at the right level
  // -1 loops forever; 0 plays once.
  if (Mix_PlayChannel(index, cache_->chunks.at(path).get(), looped ? -1 : 0) < 0) {
    channel.active = false;
    return {};
  }
  channel.active = true;
  return Sound(this, index, channel.generation);
}

bool SoundSystem::soundLive(const Sound& sound) const {
  if (!open_ || sound.system_ != this || sound.channel_ < 0 ||
      sound.channel_ >= static_cast<int>(channels_.size())) {
    return false;
  }
  const Channel& channel = channels_[static_cast<std::size_t>(sound.channel_)];
  // All three must hold: a channel that ended by itself but that update() has not yet cleared
  // still fails on Mix_Playing.
  return channel.active && channel.generation == sound.generation_ && Mix_Playing(sound.channel_) != 0;
}

void SoundSystem::stopChannel(int index) {
  Mix_HaltChannel(index);
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  channel.active = false;
  channel.fade.active = false;
}

void SoundSystem::applyChannelVolume(int index) {
  Mix_Volume(index, toMixer(channels_[static_cast<std::size_t>(index)].volume * gain()));
}

void SoundSystem::applyMusicVolume() {
  if (open_) Mix_VolumeMusic(toMixer(musicVolume_ * gain()));
}

void SoundSystem::applyAllVolumes() {
  if (!open_) return;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    if (channels_[static_cast<std::size_t>(i)].active) applyChannelVolume(i);
  }
  applyMusicVolume();
}

void SoundSystem::stopSound(const Sound& sound) {
  if (soundLive(sound)) stopChannel(sound.channel_);
}

void SoundSystem::setSoundVolume(const Sound& sound, double volume) {
  if (!soundLive(sound)) return;
  Channel& channel = channels_[static_cast<std::size_t>(sound.channel_)];
  channel.fade.active = false;  // an explicit volume wins over a running fade
  channel.volume = clampUnit(volume);
  applyChannelVolume(sound.channel_);
}

double SoundSystem::soundVolume(const Sound& sound) const {
  return soundLive(sound) ? channels_[static_cast<std::size_t>(sound.channel_)].volume : 0.0;
}

void SoundSystem::fadeOutSound(const Sound& sound, double seconds) {
  if (!soundLive(sound)) return;
  // A fade of no length stops the sound at once.
  if (seconds <= 0.0) {
    stopChannel(sound.channel_);
    return;
  }
  Channel& channel = channels_[static_cast<std::size_t>(sound.channel_)];
  // Fades from the current own volume to 0, starting at time 0, and stops the channel when
  // update() finishes it.
  channel.fade = Fade{true, channel.volume, 0.0, seconds, 0.0, true};
}

void SoundSystem::onStateSwitch() {
  if (!open_) return;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    const Channel& channel = channels_[static_cast<std::size_t>(i)];
    // Sounds played as persistent survive a state switch; every other active one stops.
    if (channel.active && !channel.persistent) stopChannel(i);
  }
}

void SoundSystem::stopAllSounds() {
  if (!open_) return;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    if (channels_[static_cast<std::size_t>(i)].active) stopChannel(i);
  }
}

double SoundSystem::stepFade(Fade& fade, double elapsed) {
  fade.time += elapsed;
  // The tolerance lets n steps of 1/n s end a 1 s fade despite rounding in the sum.
  if (fade.duration <= 0.0 || fade.time >= fade.duration - 1e-9) {
    fade.active = false;
    return fade.to;
  }
  // Linear: from 1 to 0 over 2 s, after 0.5 s this gives 0.75.
  return fade.from + (fade.to - fade.from) * (fade.time / fade.duration);
}

void SoundSystem::update(double elapsed) {
  if (!open_) return;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    Channel& channel = channels_[static_cast<std::size_t>(i)];
    if (!channel.active) continue;
    if (Mix_Playing(i) == 0) {  // ended by itself
      channel.active = false;
      channel.fade.active = false;
      continue;
    }
    if (!channel.fade.active) continue;
    channel.volume = clampUnit(stepFade(channel.fade, elapsed));
    // A finished fade that asked to stop halts the channel instead of applying its final volume.
    if (!channel.fade.active && channel.fade.stopAtEnd) {
      stopChannel(i);
    } else {
      applyChannelVolume(i);
    }
  }
  if (musicFade_.active) {
    musicVolume_ = clampUnit(stepFade(musicFade_, elapsed));
    applyMusicVolume();
    if (!musicFade_.active && musicFade_.stopAtEnd) stopMusic();
  }
}

bool SoundSystem::playMusic(const std::string& path, double volume, bool looped) {
  if (!open_) return false;
  // Asking for the track already playing only changes its volume, so it is not restarted.
  if (path == musicPath_ && musicPlaying()) {
    setMusicVolume(volume);
    return true;
  }
  if (!loadMusic(path)) {
    stopMusic();  // asked for other music: silence beats the old track
    return false;
  }
  musicFade_ = Fade{};
  musicVolume_ = clampUnit(volume);
  musicLooped_ = looped;
  applyMusicVolume();
  // -1 loops forever.
  if (Mix_PlayMusic(cache_->music.at(path).music.get(), looped ? -1 : 1) != 0) {
    warn("Cannot play music \"" + path + "\": " + Mix_GetError());
    // On failure no path is kept, so musicPlaying() reports false.
    musicPath_.clear();
    return false;
  }
  musicPath_ = path;
  applyMusicVolume();
  return true;
}

void SoundSystem::stopMusic() {
  if (open_) Mix_HaltMusic();
  musicPath_.clear();
  musicFade_.active = false;
}

void SoundSystem::setMusicVolume(double volume) {
  musicFade_.active = false;
  musicVolume_ = clampUnit(volume);
  applyMusicVolume();
}

void SoundSystem::fadeInMusic(double seconds, double from, double to) {
  if (!open_ || musicPath_.empty()) return;
  // The starting volume is set first, so a restarted track begins at it.
  setMusicVolume(from);
  // Stopped music of the current path is started again from its cached load; if that fails, no
  // fade is set up.
  if (Mix_PlayingMusic() == 0 &&
      Mix_PlayMusic(cache_->music.at(musicPath_).music.get(), musicLooped_ ? -1 : 1) != 0) {
    return;
  }
  applyMusicVolume();
  musicFade_ = Fade{true, musicVolume_, clampUnit(to), seconds, 0.0, false};
  // A fade of no length jumps straight to the target volume.
  if (seconds <= 0.0) setMusicVolume(to);
}

void SoundSystem::fadeOutMusic(double seconds, bool stopAtEnd) {
  if (!musicPlaying()) return;
  musicFade_ = Fade{true, musicVolume_, 0.0, seconds, 0.0, stopAtEnd};
  // A fade of no length goes silent at once and, when asked, stops the music.
  if (seconds > 0.0) return;
  setMusicVolume(0.0);
  if (stopAtEnd) stopMusic();
}

bool SoundSystem::musicPlaying() const {
  return open_ && !musicPath_.empty() && Mix_PlayingMusic() != 0;
}

void SoundSystem::setVolume(double volume) {
  masterVolume_ = clampUnit(volume);
  applyAllVolumes();
}

void SoundSystem::setMuted(bool muted) {
  muted_ = muted;
  applyAllVolumes();
}

void SoundSystem::changeVolume(double delta) {
  muted_ = false;
  // Changing the volume always unmutes: with master 0.5, a delta of +0.1 gives 0.6 and sound
  // again.
  setVolume(masterVolume_ + delta);
}

void SoundSystem::handleVolumeKeys(bool zeroReleased, bool plusReleased, bool minusReleased) {
  // Mute toggles first and any step then clears muting, so zero released together with plus or
  // minus in one call ends unmuted.
  if (zeroReleased) toggleMute();
  if (plusReleased) changeVolume(VOLUME_STEP);
  if (minusReleased) changeVolume(-VOLUME_STEP);
}

double SoundSystem::effectiveVolumeOf(const Sound& sound) const {
  return soundLive(sound) ? channels_[static_cast<std::size_t>(sound.channel_)].volume * gain() : 0.0;
}

double SoundSystem::effectiveMusicVolume() const {
  return musicPlaying() ? musicVolume_ * gain() : 0.0;
}

int SoundSystem::mixerVolumeOf(const Sound& sound) const {
  // -1 asks the mixer for the current level without changing it; the result is on the mixer's
  // 0..128 scale.
  return soundLive(sound) ? Mix_Volume(sound.channel_, -1) : 0;
}

int SoundSystem::mixerMusicVolume() const {
  return open_ ? Mix_VolumeMusic(-1) : 0;
}

int SoundSystem::activeSoundCount() const {
  if (!open_) return 0;
  int count = 0;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    // Counted only while the mixer still plays it, so sounds that ended since the last update()
    // are left out.
    if (channels_[static_cast<std::size_t>(i)].active && Mix_Playing(i) != 0) ++count;
  }
  return count;
}

}  // namespace engine
