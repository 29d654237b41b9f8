// Sound effects: short mono WAVs. Footsteps come in fives, each a little different.
// Every one is finished by master(): loudness is set per role (steps quiet, the blast loudest,
// menu sounds alike), not by peak, so short clicks and long rumbles sit together.
#include <cmath>
#include <string>

#include "tools/assetgen/families.hpp"
#include "tools/assetgen/synth.hpp"

namespace assetgen {
namespace {

std::vector<float> buffer(float seconds) {
  return std::vector<float>(static_cast<size_t>(seconds * RATE), 0.0f);
}

// A short wooden tick.
std::vector<float> click() {
  auto s = buffer(0.06f);
  Rng rng("click");
  Biquad bp;
  bp.bandpass(2600, 3);
  float ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    float hz = 1900 - 900 * t / 0.06f;
    ph += hz / RATE;
    ph -= std::floor(ph);
    s[i] = bp.run(rng.range(-1, 1)) * std::exp(-t * 160) * 1.5f + oscSine(ph) * std::exp(-t * 90) * 0.6f;
  }
  master(s, -15.0f);
  return s;
}

// Two rising square blips.
std::vector<float> blip() {
  auto s = buffer(0.12f);
  float ph = 0;
  OnePole lp;
  lp.setLowpass(5000);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    float hz = t < 0.045f ? 988 : 1480;
    ph += hz / RATE;
    ph -= std::floor(ph);
    // Each blip starts on its own short ramp so the pitch change does not click.
    float u = t < 0.045f ? t : t - 0.045f;
    float env = std::exp(-u * (t < 0.045f ? 20 : 30)) * std::min(1.0f, u * 800);
    s[i] = lp.low(blepPulse(ph, 0.25f, hz / RATE)) * env;
  }
  master(s, -15.0f);
  return s;
}

// A die: clatter of plastic knocks, then a bright little chime.
std::vector<float> dice() {
  auto s = buffer(0.5f);
  Rng rng("dice");
  const float knocks[] = {0.0f, 0.035f, 0.06f, 0.08f};
  for (float k : knocks) {
    Biquad bp;
    bp.bandpass(rng.range(2800, 4200), 4);
    float amp = rng.range(0.5f, 1.0f);
    for (size_t i = static_cast<size_t>(k * RATE); i < s.size(); ++i) {
      float t = static_cast<float>(i) / RATE - k;
      if (t > 0.03f) break;
      s[i] += bp.run(rng.range(-1, 1)) * std::exp(-t * 200) * amp * 2.0f;
    }
  }
  const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int n = 0; n < 4; ++n) {
    float start = 0.07f + n * 0.045f, hz = midiHz(notes[n]), ph = 0;
    for (size_t i = static_cast<size_t>(start * RATE); i < s.size(); ++i) {
      float t = static_cast<float>(i) / RATE - start;
      ph += hz / RATE;
      ph -= std::floor(ph);
      s[i] += (oscSine(ph) + 0.3f * oscSine(ph * 2 - std::floor(ph * 2))) * std::exp(-t * 9) * 0.35f;
    }
  }
  master(s, -12.0f);
  return s;
}

// Boom: a falling thump under filtered noise whose brightness dies away, with crackles.
std::vector<float> explosion() {
  auto s = buffer(1.6f);
  Rng rng("explosion");
  Biquad lp;
  float ph = 0, brown = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    if (i % 64 == 0) lp.lowpass(180 + 5000 * std::exp(-t * 5), 0.8f);
    brown = brown * 0.98f + rng.range(-1, 1) * 0.2f;
    float n = lp.run(rng.range(-1, 1) * 0.6f + brown);
    float hz = 35 + 90 * std::exp(-t * 12);
    ph += hz / RATE;
    ph -= std::floor(ph);
    float thump = oscSine(ph) * std::exp(-t * 5);
    float crackle = rng.uniform() < 0.002f * std::exp(-t * 3) ? rng.range(-1, 1) * 2 : 0;
    float env = std::min(1.0f, t * 400) * std::exp(-t * 2.6f);
    s[i] = std::tanh((n * 1.6f + thump * 1.2f) * env * 1.8f + crackle * env);
  }
  master(s, -4.0f, 0.85f);
  return s;
}

// "Waah!": a small voice, its pitch jumping up and falling, through vowel formants.
std::vector<float> scream() {
  auto s = buffer(0.62f);
  Rng rng("scream");
  Biquad f1, f2, f3;
  float ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    if (i % 32 == 0) {
      // "a" sliding toward "o".
      float u = std::min(1.0f, t / 0.55f);
      f1.bandpass(900 - 350 * u, 6);
      f2.bandpass(1400 - 500 * u, 8);
      f3.bandpass(2800, 10);
    }
    float pitch = t < 0.08f ? 560 + 1800 * t : 700 * std::exp(-(t - 0.08f) * 1.1f);
    pitch *= 1 + 0.03f * std::sin(t * TAU * 7);
    ph += pitch / RATE;
    ph -= std::floor(ph);
    float src = oscSaw(ph) * 0.7f + rng.range(-1, 1) * 0.15f;
    float v = f1.run(src) * 1.0f + f2.run(src) * 0.7f + f3.run(src) * 0.25f;
    float env = std::min(1.0f, t * 60) * (t < 0.45f ? 1.0f : std::max(0.0f, 1 - (t - 0.45f) / 0.17f));
    s[i] = std::tanh(v * 3) * env;
  }
  master(s, -8.0f);
  return s;
}

// A step on hard ground: a soft thump and a gritty scuff.
std::vector<float> stepPlain(int n) {
  Rng rng("step-plain-" + std::to_string(n));
  float len = rng.range(0.08f, 0.11f);
  auto s = buffer(len + 0.02f);
  Biquad lp;
  lp.lowpass(rng.range(900, 1500), 0.9f);
  float hz0 = rng.range(90, 130), ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    ph += (hz0 * (1 - 0.4f * t / len)) / RATE;
    ph -= std::floor(ph);
    float scuff = lp.run(rng.range(-1, 1)) * std::exp(-t * rng.range(45, 60));
    s[i] = (oscSine(ph) * std::exp(-t * 55) * 0.9f + scuff * 1.4f) * std::min(1.0f, t * 900);
  }
  master(s, rng.range(-23.0f, -21.0f));
  return s;
}

// A step in the grass and leaves: a crunch of tiny crackles.
std::vector<float> stepForest(int n) {
  Rng rng("step-forest-" + std::to_string(n));
  float len = rng.range(0.11f, 0.15f);
  auto s = buffer(len + 0.03f);
  Biquad bp, lp;
  bp.bandpass(rng.range(2500, 3800), 1.2f);
  lp.lowpass(700, 0.7f);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    float env = std::min(1.0f, t * 300) * std::exp(-t * rng.range(22, 30));
    float grain = rng.uniform() < 0.08f ? rng.range(-1, 1) : 0.0f;
    float hiss = bp.run(rng.range(-1, 1) * 0.5f + grain * 3);
    float body = lp.run(rng.range(-1, 1)) * std::exp(-t * 50);
    s[i] = (hiss * 1.2f + body * 1.5f) * env;
  }
  master(s, rng.range(-23.0f, -21.0f));
  return s;
}

}  // namespace

Jobs soundJobs() {
  Jobs jobs = {
      [](AssetSink& s) { s.wav("assets/sounds/click.wav", click(), RATE); },
      [](AssetSink& s) { s.wav("assets/sounds/blipSelect.wav", blip(), RATE); },
      [](AssetSink& s) { s.wav("assets/sounds/dice.wav", dice(), RATE); },
      [](AssetSink& s) { s.wav("assets/sounds/explosion.wav", explosion(), RATE); },
      [](AssetSink& s) { s.wav("assets/sounds/scream.wav", scream(), RATE); },
  };
  for (int i = 1; i <= 5; ++i) {
    jobs.push_back(
        [i](AssetSink& s) { s.wav("assets/sounds/step_" + std::to_string(i) + ".wav", stepPlain(i), RATE); });
    jobs.push_back([i](AssetSink& s) {
      s.wav("assets/sounds/step_forest_" + std::to_string(i) + ".wav", stepForest(i), RATE);
    });
  }
  return jobs;
}

}  // namespace assetgen
