#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace engine {

// The game's one random generator. Everything random goes through global(),
// so a fixed seed replays a whole run.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5EED);

  static Random& global();
  // A seed from the system's entropy source, so that every launch plays differently.
  static std::uint64_t entropySeed();
  // A seed written as a decimal or 0x-prefixed hexadecimal number; nothing for any other text.
  static std::optional<std::uint64_t> parseSeed(const char* text);

  void seed(std::uint64_t seed);
  std::uint64_t initialSeed() const { return initialSeed_; }

  // Whole number from a to b, both included (swapped when a > b).
  int intBetween(int a, int b);
  // Float strictly between a and b.
  double floatBetween(double a, double b);
  bool chance(double percent = 50.0);

  template <class T>
  T& pick(std::vector<T>& list) {
    return list[static_cast<std::size_t>(intBetween(0, static_cast<int>(list.size()) - 1))];
  }
  template <class T>
  const T& pick(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(intBetween(0, static_cast<int>(list.size()) - 1))];
  }
  template <class T>
  void shuffle(std::vector<T>& list) {
    for (std::size_t i = list.size(); i > 1; --i) {
      auto j = static_cast<std::size_t>(intBetween(0, static_cast<int>(i) - 1));
      std::swap(list[i - 1], list[j]);
    }
  }

 private:
  std::uint64_t next();

  std::mt19937_64 engine_;
  std::uint64_t initialSeed_;
};

}  // namespace engine
