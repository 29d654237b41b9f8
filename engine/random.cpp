#include "engine/random.hpp"

#include <cstdlib>

namespace engine {

Random::Random(std::uint64_t seed) : engine_(seed), initialSeed_(seed) {}

Random& Random::global() {
  static Random instance;
  return instance;
}

void Random::seed(std::uint64_t seed) {
  engine_.seed(seed);
  initialSeed_ = seed;
}

std::uint64_t Random::next() {
  return engine_();
}

int Random::intBetween(int a, int b) {
  if (a > b) std::swap(a, b);
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

double Random::floatBetween(double a, double b) {
  if (a == b) return a;
  if (a > b) std::swap(a, b);
  for (;;) {
    // 53 random bits in (0, 1).
    const double unit = (static_cast<double>(next() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
    const double v = a + (b - a) * unit;
    if (v > a && v < b) return v;
  }
}

bool Random::chance(double percent) {
  return floatBetween(0.0, 100.0) < percent;
}

}  // namespace engine
