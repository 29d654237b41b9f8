#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/input_injector.hpp"

namespace engine {
class Game;
class State;
}  // namespace engine

// The real game, headless: dummy video and audio, software renderer, a fixed
// seed, a private save folder, stepped one fixed step at a time.
class Harness {
 public:
  struct Options {
    // Handed to the game through its seed variable; nothing lets the game draw its own.
    std::optional<std::uint64_t> seed = 1;
    std::vector<std::string> args{"--window-width=1920", "--window-height=1080"};
    // "offscreen" draws through the platform's GL renderer (filtered scaling, as a real window does).
    std::string videoDriver = "dummy";
    // Keep an existing XDG_DATA_HOME (a test that prepared a save there).
    std::string dataHome;
  };

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Game& game();
  engine::State* state();
  template <class T>
  T* stateAs() {
    return dynamic_cast<T*>(state());
  }

  // Feeds queued SDL events to the input, then runs one fixed step.
  void step(int count = 1);
  // Steps until the predicate holds, at most maxSteps; true when it held.
  template <class F>
  bool stepUntil(F&& predicate, int maxSteps = 600) {
    for (int i = 0; i < maxSteps; ++i) {
      if (predicate()) return true;
      step();
    }
    return predicate();
  }
  void draw();
  bool screenshot(const std::string& pngPath);

  // Taps a key: down in one step, up in the next.
  void tapKey(int code);
  InputInjector& input() { return *injector_; }
  const std::string& dataHome() const { return dataHome_; }

  static std::string gameDir();

 private:
  std::string dataHome_;
  bool ownDataHome_ = false;
  std::unique_ptr<InputInjector> injector_;
};
