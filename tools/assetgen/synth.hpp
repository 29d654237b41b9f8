#pragma once
// Small sound-making parts shared by the sound effects and the music: oscillators, envelopes,
// filters, a plucked string and a reverb. Everything is deterministic.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/assetgen/noise.hpp"

namespace assetgen {

inline constexpr int RATE = 44100;
inline constexpr float TAU = 6.2831853f;

inline float midiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Naive oscillators on a phase in [0, 1).
inline float oscSine(float ph) {
  return std::sin(ph * TAU);
}
inline float oscTri(float ph) {
  return 1.0f - 4.0f * std::abs(ph - 0.5f);
}
inline float oscSaw(float ph) {
  return 2.0f * ph - 1.0f;
}
inline float oscPulse(float ph, float duty) {
  return ph < duty ? 1.0f : -1.0f;
}

// Band-limited saw and pulse (polyBLEP): the naive edges alias into a hiss of mirrored
// partials on high notes. dt is the phase step per sample. The pulse has its mean taken out,
// so a narrow duty adds no DC under the envelope.
inline float polyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
inline float blepSaw(float ph, float dt) {
  return 2.0f * ph - 1.0f - polyBlep(ph, dt);
}
inline float blepPulse(float ph, float duty, float dt) {
  float fall = ph + 1.0f - duty;
  fall -= std::floor(fall);
  return oscPulse(ph, duty) + polyBlep(ph, dt) - polyBlep(fall, dt) - (2.0f * duty - 1.0f);
}

// Attack, decay to sustain, release after `hold` seconds.
float adsr(float t, float a, float d, float s, float r, float hold);

class OnePole {
 public:
  void setLowpass(float hz) { k_ = 1.0f - std::exp(-TAU * hz / RATE); }
  float low(float x) { return y_ += k_ * (x - y_); }
  float high(float x) { return x - low(x); }

 private:
  float k_ = 1, y_ = 0;
};

// RBJ biquad, band-pass (constant peak gain) or low-pass.
class Biquad {
 public:
  void bandpass(float hz, float q);
  void lowpass(float hz, float q);
  void highpass(float hz, float q);
  float run(float x);

 private:
  void set(float b0, float b1, float b2, float a0, float a1, float a2);
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Karplus-Strong plucked string.
class Pluck {
 public:
  Pluck(float hz, float brightness, Rng& rng);
  float next();

 private:
  std::vector<float> buf_;
  size_t pos_ = 0;
  float damp_;
};

// Schroeder reverb on a mono send, returning a stereo pair.
class Reverb {
 public:
  explicit Reverb(float size);
  void run(float in, float& l, float& r);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float fb, store = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  Comb combs_[8];
  AllPass aps_[4];
};

// Scales a buffer so its loudest sample has the given magnitude.
void normalise(std::vector<float>& s, float peak);

// Removes DC with a gentle high-pass (about 20 Hz).
void removeDc(std::vector<float>& s);

// Short ramps at both ends of a one-shot so it never starts or stops with a click.
void fadeEdges(std::vector<float>& s, float inSeconds, float outSeconds);

// Loudest RMS over any 50 ms window, in dBFS.
float loudnessDb(const std::vector<float>& s);

// The finishing pass of every one-shot: no DC, soft edges, scaled to a loudness in dBFS,
// and pulled down if its peak would pass `ceiling` (a linear magnitude, below full scale).
void master(std::vector<float>& s, float loudDb, float ceiling = 0.8f);

}  // namespace assetgen
