/*
 * Wraps a 64-bit Mersenne Twister: every draw goes through next, the ranged helpers shape its 64
 * bits, and seed restarts the sequence and records the seed.
 */
#include "engine/random.hpp"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <string_view>

namespace engine {

Random::Random(std::uint64_t seed) : engine_(seed), initialSeed_(seed) {}

Random& Random::global() {
  static Random instance;
  return instance;
}

std::uint64_t Random::entropySeed() {
  std::uint64_t seed = 0;
  try {
    std::random_device device;
    seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // No entropy source: the clock and the process id still differ from launch to launch.
  }
  const auto now =
      static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  seed ^= now * 0x9E3779B97F4A7C15ull;
  seed ^= static_cast<std::uint64_t>(::getpid()) << 17;
  return seed;
}

std::optional<std::uint64_t> Random::parseSeed(const char* text) {
  if (!text) return std::nullopt;
  std::string_view s(text);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  int base = 10;
  // Base 16 needs at least one digit after 0x; a bare "0x" stays base 10 and fails on the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  // Trailing characters, a sign or a value past 64 bits all give nothing.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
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
  // Widening first keeps the span exact: intBetween(INT_MIN, INT_MAX) gives a span of 2^32 with no
  // int overflow.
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
    // When b - a is tiny the product can round onto a or b, so those draws are repeated.
    if (v > a && v < b) return v;
  }
}

bool Random::chance(double percent) {
  // Percent 0 or below is never true and 100 or above always is.
  return floatBetween(0.0, 100.0) < percent;
}

}  // namespace engine
