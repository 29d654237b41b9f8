/*
 * Deterministic random numbers and noise built only from integer hashing: a name hashes to a seed,
 * Rng steps a 64-bit state and scrambles it, valueNoise smooths hashed lattice values, and fbm
 * sums valueNoise over octaves.
 */
#include "tools/assetgen/noise.hpp"

#include <cmath>

namespace assetgen {

uint32_t hashName(std::string_view name) {
  uint32_t h = 2166136261u;
  // Each byte is cast to unsigned char first, so names with high-bit characters hash the same
  // whether char is signed or not.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The 32-bit hash is spread over the 64-bit state by the step constant next() adds; the +1 keeps a
// zero hash from starting the state at zero.
Rng::Rng(std::string_view name) : s_(hashName(name) * 0x9E3779B97F4A7C15ull + 1) {}

uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Rng::uniform() {
  // The top 24 bits fit a float mantissa exactly, so dividing by 2^24 gives [0, 1) and never
  // rounds up to 1.
  return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}

int Rng::intRange(int a, int b) {
  if (a > b) std::swap(a, b);
  // For intRange(3, 1) the swap gives (1, 3): span 3, result 1 + next() % 3.
  return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1));
}

float hash01(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float valueNoise(float x, float y, uint32_t seed, int period) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  // The double modulo maps negative cells into range: with period 4, -1 % 4 is -1 in C++, and (-1
  // + 4) % 4 is 3.
  auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  float a = hash01(wrap(ix), wrap(iy), seed), b = hash01(wrap(ix + 1), wrap(iy), seed);
  float c = hash01(wrap(ix), wrap(iy + 1), seed), d = hash01(wrap(ix + 1), wrap(iy + 1), seed);
  // Smoothstep weights have zero slope at cell borders, so neighbouring cells join without
  // creases.
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * ux) * (1 - uy) + (c + (d - c) * ux) * uy;
}

float fbm(float x, float y, uint32_t seed, int octaves, int period) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed offset so octaves do not repeat one pattern, and dividing by
    // norm keeps the sum in [0, 1].
    sum += amp * valueNoise(x, y, seed + i * 101u, period);
    norm += amp;
    x *= 2;
    y *= 2;
    if (period > 0) period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

}  // namespace assetgen
