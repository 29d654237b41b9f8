/*
 * Implements the envelope, filters, plucked string, reverb and finishing passes declared in
 * synth.hpp. Biquad turns a centre frequency and Q into five coefficients normalised by a0, then
 * filters one sample per run call, keeping two past inputs and outputs. Pluck and Reverb each hold
 * circular delay buffers that advance one slot per call. master chains removeDc, fadeEdges and
 * loudnessDb in that order before applying one gain, so loudness is measured on the cleaned, faded
 * buffer.
 */
#include "tools/assetgen/synth.hpp"

#include <algorithm>

namespace assetgen {

// Times are in seconds. After `hold` the release starts from whatever level the attack or decay
// had reached and falls as (1 - rel)^2. For example, with s = 0.5, hold past the decay and r =
// 0.2, at t = hold + 0.1 the result is 0.5 * 0.25 = 0.125.
float adsr(float t, float a, float d, float s, float r, float hold) {
  if (t < 0) return 0;
  auto level = [&](float u) {
    if (u < a) return u / a;
    if (u < a + d) return 1.0f - (1.0f - s) * (u - a) / d;
    return s;
  };
  if (t < hold) return level(t);
  float rel = (t - hold) / r;
  return rel >= 1 ? 0.0f : level(hold) * (1 - rel) * (1 - rel);
}

// Dividing by a0 here means run never needs a0; its feedback terms are subtracted with this
// normalisation already applied.
void Biquad::set(float b0, float b1, float b2, float a0, float a1, float a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::bandpass(float hz, float q) {
  float w = TAU * hz / RATE, al = std::sin(w) / (2 * q), c = std::cos(w);
  set(al, 0, -al, 1 + al, -2 * c, 1 - al);
}

void Biquad::lowpass(float hz, float q) {
  float w = TAU * hz / RATE, al = std::sin(w) / (2 * q), c = std::cos(w);
  set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}

void Biquad::highpass(float hz, float q) {
  float w = TAU * hz / RATE, al = std::sin(w) / (2 * q), c = std::cos(w);
  set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}

// Direct form I. The history shifts only after y is computed, so x1_ and y1_ still hold the
// previous sample during the sum.
float Biquad::run(float x) {
  float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// damp_ ranges from 0.495 at brightness 0 to about 0.5 at brightness 1. Each pass of the loop
// averages two neighbours, so the string loses roughly 1% per pass when dull and about 0.02% when
// bright.
Pluck::Pluck(float hz, float brightness, Rng& rng) : damp_(0.5f * (0.99f + 0.0098f * brightness)) {
  // The delay length sets the pitch. For example, 441 Hz gives 100 samples. The floor of 2 keeps
  // next() reading two distinct slots.
  size_t n = std::max<size_t>(2, static_cast<size_t>(RATE / hz));
  buf_.resize(n);
  // A softened noise burst: brightness 0 gives a mellow pluck.
  float prev = 0;
  for (float& v : buf_) {
    float x = rng.range(-1, 1);
    // This is a one-pole smoother with a coefficient from 0.25 to 1. At brightness 1 it passes raw
    // noise.
    prev = prev + (0.25f + 0.75f * brightness) * (x - prev);
    v = prev;
  }
}

float Pluck::next() {
  size_t nxt = (pos_ + 1) % buf_.size();
  // The value is read before the slot is overwritten, so the first pass through the buffer returns
  // the initial burst unchanged.
  float out = buf_[pos_];
  buf_[pos_] = damp_ * (buf_[pos_] + buf_[nxt]);
  pos_ = nxt;
  return out;
}

Reverb::Reverb(float size) {
  const int combLen[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int apLen[4] = {556, 441, 341, 225};
  for (int i = 0; i < 8; ++i) {
    // Odd-indexed combs get 23 extra samples, and those combs feed the right channel, so the two
    // channels decorrelate.
    combs_[i].buf.assign(static_cast<size_t>(combLen[i] * size) + (i % 2) * 23, 0.0f);
    combs_[i].fb = 0.80f;
  }
  for (int i = 0; i < 4; ++i) aps_[i].buf.assign(static_cast<size_t>(apLen[i]), 0.0f);
}

void Reverb::run(float in, float& l, float& r) {
  float accL = 0, accR = 0;
  for (int i = 0; i < 8; ++i) {
    Comb& c = combs_[i];
    float y = c.buf[c.pos];
    // This one-pole low-pass sits inside the feedback path, so high frequencies die faster on
    // every trip round the comb.
    c.store = y * 0.75f + c.store * 0.25f;  // damping
    c.buf[c.pos] = in + c.store * c.fb;
    c.pos = (c.pos + 1) % c.buf.size();
    (i % 2 ? accR : accL) += y;
  }
  auto allpass = [](AllPass& a, float x) {
    float b = a.buf[a.pos];
    a.buf[a.pos] = x + b * 0.5f;
    a.pos = (a.pos + 1) % a.buf.size();
    // Each allpass stores its input plus half of the delayed value and returns the delayed value
    // minus the input.
    return b - x;
  };
  accL = allpass(aps_[0], allpass(aps_[1], accL));
  accR = allpass(aps_[2], allpass(aps_[3], accR));
  l = accL * 0.12f;
  r = accR * 0.12f;
}

void normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  // An all-zero or empty buffer is left untouched rather than dividing by zero.
  if (m <= 0) return;
  for (float& v : s) v *= peak / m;
}

void removeDc(std::vector<float>& s) {
  // Subtract the mean first so the filter does not start on a step, then high-pass.
  double sum = 0;
  for (float v : s) sum += v;
  float mean = s.empty() ? 0.0f : static_cast<float>(sum / s.size());
  // k is the one-pole coefficient for a 20 Hz corner. Subtracting the low-passed signal leaves the
  // high-passed remainder.
  float k = 1.0f - std::exp(-TAU * 20.0f / RATE), low = 0;
  for (float& v : s) {
    float x = v - mean;
    low += k * (x - low);
    v = x - low;
  }
}

void fadeEdges(std::vector<float>& s, float inSeconds, float outSeconds) {
  size_t n = s.size();
  size_t in = std::min(n, static_cast<size_t>(inSeconds * RATE));
  size_t out = std::min(n, static_cast<size_t>(outSeconds * RATE));
  // Raised-cosine ramps; the very first and last samples land on zero.
  for (size_t i = 0; i < in; ++i) s[i] *= 0.5f - 0.5f * std::cos(3.14159265f * i / in);
  // The index i = 0 scales the last sample by 0, mirroring the fade-in. For example, 0.012 s gives
  // 529 samples of ramp.
  for (size_t i = 0; i < out; ++i) s[n - 1 - i] *= 0.5f - 0.5f * std::cos(3.14159265f * i / out);
}

float loudnessDb(const std::vector<float>& s) {
  // The window is 2205 samples and the hop is a quarter of it. A short final window is still
  // divided by the full w, so a brief tail reads quieter. An empty or silent buffer reports -200.
  size_t w = RATE / 20;
  double best = 0;
  for (size_t at = 0; at < s.size(); at += w / 4) {
    size_t end = std::min(s.size(), at + w);
    double sum = 0;
    for (size_t i = at; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    best = std::max(best, sum / w);
    if (end == s.size()) break;
  }
  return best > 0 ? static_cast<float>(10.0 * std::log10(best)) : -200.0f;
}

void master(std::vector<float>& s, float loudDb, float ceiling) {
  removeDc(s);
  fadeEdges(s, 0.002f, 0.012f);
  // For example, with a target of -12 dB and a measured level of -18 dB, g = 10^(6/20) ≈ 2. The
  // peak check that follows only ever lowers g, so the peak ends at `ceiling` at most.
  float g = std::pow(10.0f, (loudDb - loudnessDb(s)) / 20.0f), peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v) * g);
  if (peak > ceiling) g *= ceiling / peak;
  for (float& v : s) v *= g;
}

}  // namespace assetgen
