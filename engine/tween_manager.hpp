#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/owned_entries.hpp"
#include "engine/tween.hpp"

namespace engine {

class Basic;
class Sprite;

// The fields of a sprite a tween can change by name.
enum class TweenField { X, Y, SCALE_X, SCALE_Y, ALPHA, ANGLE };

// Runs the game's tweens inside the fixed step.
//
// The owner is normally the object whose fields are tweened: cancelOwner from its destructor keeps a
// tween from writing into a dead object, and completeTweensOf finds its tweens.
//
// Stepping rules:
// - A tween's values are read and onStart runs at the first update in which its start delay is over;
//   in that same update it already moves by whatever part of the step the delay left over.
// - A run ends once its time reaches its duration, give or take TIME_EPSILON (so a 1.0 s tween
//   advanced in 1/60 s steps ends in its 60th update); the end values are then set exactly, onUpdate
//   runs, then onComplete.
// - A tween started while update runs (from a callback) begins moving at the next update.
// - A LOOPING or PINGPONG tween may end several runs in one long step; one of duration 0 ends at most
//   one run per update.
// - Tweens move in the order they were started.
// Callbacks may start and cancel tweens, call completeTweensOf, cancelOwner or clear.
class TweenManager {
 public:
  static constexpr double TIME_EPSILON = 1e-6;

  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Moves each pointed-to field from its value at the start to its target value.
  Tween tween(const void* owner, std::vector<std::pair<double*, double>> targets, double duration,
              TweenOptions opts = {});
  // Eases a number from one value to another and hands each value to onUpdate.
  Tween num(const void* owner, double from, double to, double duration, TweenOptions opts,
            std::function<void(double)> onUpdate);
  // Moves (x, y) from one point to another; useDuration false takes durationOrSpeed as pixels per
  // second.
  Tween linearMotion(const void* owner, double* x, double* y, double fromX, double fromY, double toX,
                     double toY, double durationOrSpeed, bool useDuration, TweenOptions opts = {});
  // Moves (x, y) along the polyline through the points, at constant speed before easing, starting on
  // the first point; useDuration false takes durationOrSpeed as pixels per second.
  Tween linearPath(const void* owner, double* x, double* y, std::vector<std::pair<double, double>> points,
                   double durationOrSpeed, bool useDuration, TweenOptions opts = {});

  // Moves named fields of the sprite to their targets. The sprite owns the tween, so the tween dies with
  // it and never writes into a sprite that is gone. Prefer this to the raw-field forms.
  Tween tween(Sprite& target, std::vector<std::pair<TweenField, double>> targets, double duration,
              TweenOptions opts = {});
  // Moves the sprite's x and y along the polyline through the points (at constant speed before easing),
  // starting on the first point; owned by the sprite like the form above.
  Tween path(Sprite& target, std::vector<std::pair<double, double>> points, double duration,
             TweenOptions opts = {});

  void update(double elapsedSeconds);
  // Ends every tween of the owner at once: a tween still waiting starts first, then each takes its end
  // values and runs onUpdate and onComplete. LOOPING and PINGPONG tweens have no end and keep running.
  // Tweens started by those callbacks are left running.
  void completeTweensOf(const void* owner);
  // The same for the tweens a game object owns (the ones that change it).
  void completeTweensOf(const Basic& object);
  // Drops the owner's tweens without callbacks.
  void cancelOwner(const void* owner);
  // Drops every tween without callbacks.
  void clear();

  // Tweens that still run (finished PERSIST tweens not counted).
  std::size_t size() const;

 private:
  friend class Tween;

  enum class Kind { FIELDS, NUMBER, PATH };

  struct Field {
    double* target = nullptr;
    double from = 0;
    double to = 0;
  };

  struct Callbacks {
    std::function<void(Tween)> onComplete;
    std::function<void(Tween)> onStart;
    std::function<void(Tween)> onUpdate;
    std::function<void(double)> onValue;
  };

  struct Entry {
    const void* owner = nullptr;
    Kind kind = Kind::FIELDS;
    EaseFunction ease = Ease::linear;
    TweenType type = TweenType::ONESHOT;
    double duration = 0;
    double loopDelay = 0;
    double delayLeft = 0;
    // Seconds into the current run.
    double time = 0;
    double scale = 0;
    bool started = false;
    bool finished = false;
    bool reversed = false;
    // Read the fields' start values when the tween starts (not for motions, which are given them).
    bool readStart = false;
    std::vector<Field> fields;
    double* pathX = nullptr;
    double* pathY = nullptr;
    std::vector<std::pair<double, double>> points;
    // Distance along the path to each point.
    std::vector<double> distances;
    // Shared so that a callback that cancels its own tween does not destroy itself mid-call.
    std::shared_ptr<const Callbacks> callbacks;
  };

  Tween add(const void* owner, Entry entry, double duration, TweenOptions opts,
            std::function<void(double)> onValue = {});
  Entry* find(std::uint64_t id) { return tweens_.find(id); }
  const Entry* find(std::uint64_t id) const { return tweens_.find(id); }
  void erase(std::uint64_t id) { tweens_.erase(id); }
  void advance(std::uint64_t id, double elapsed);
  // Reads start values and runs onStart; false when the callback dropped or finished the tween.
  bool begin(std::uint64_t id);
  // Sets the end values of the current run and runs the callbacks; true when a new run begins.
  bool endRun(std::uint64_t id);
  // Puts the tween's values at time progress p of the current run, or exactly at the run's end.
  void apply(std::uint64_t id, double progress);
  void applyEnd(std::uint64_t id);
  void setValues(std::uint64_t id, double factor, bool exactEnd);
  void notify(std::uint64_t id, const std::function<void(Tween)> Callbacks::*which);
  void cancel(std::uint64_t id);
  void setPercent(std::uint64_t id, double value);

  OwnedEntries<Entry> tweens_;
  std::vector<std::uint64_t> scratch_;
};

}  // namespace engine
