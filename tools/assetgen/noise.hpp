#pragma once
// Deterministic randomness: a small generator and hashed value noise (never the standard
// distributions, whose output differs between library versions).
#include <cstdint>
#include <string_view>

namespace assetgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  explicit Rng(std::string_view name);
  uint64_t next();
  float uniform();  // [0, 1)
  float range(float a, float b) { return a + (b - a) * uniform(); }
  int intRange(int a, int b);  // both ends included

 private:
  uint64_t s_;
};

uint32_t hashName(std::string_view name);
float hash01(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1]; with period > 0 it wraps every period lattice cells (tileable).
float valueNoise(float x, float y, uint32_t seed, int period = 0);
// Fractal sum of octaves in [0, 1]; period applies to the first octave and doubles with each.
float fbm(float x, float y, uint32_t seed, int octaves, int period = 0);

}  // namespace assetgen
