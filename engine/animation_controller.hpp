#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.hpp"

namespace engine {

// Plays a sprite's named frame animations.
class AnimationController {
 public:
  using Animations = std::vector<Animation>;
  using FinishCallback = std::function<void(const std::string&)>;

  // A list for share(): made once, read by every sprite of a kind.
  static std::shared_ptr<const Animations> makeShared(Animations animations);

  void add(const std::string& name, std::vector<int> frames, double frameRate = 30, bool looped = true,
           bool flipX = false, bool flipY = false);
  // Uses a list made once for many sprites; changing this controller's list later
  // (add) gives it its own copy, so the others keep theirs.
  void share(std::shared_ptr<const Animations> animations);
  bool exists(std::string_view name) const;
  // Changes an animation's speed, keeping its frames; false when there is no such animation.
  bool setFrameRate(std::string_view name, double frameRate);
  // Without force, playing the animation that already runs keeps its frame;
  // another animation starts at its first frame (or at `frame`).
  void play(std::string_view name, bool force = false, bool reversed = false, int frame = 0);
  void pause();
  void resume();
  void stop();
  void update(double elapsed);

  // Called with the animation's name when one that does not loop ends.
  void onFinish(FinishCallback callback);

  // Name of the current animation, empty when none.
  const std::string& name() const;
  bool paused() const { return paused_; }
  bool finished() const { return finished_; }
  // Index within the current animation.
  int curFrameIndex() const { return curIndex_; }
  void setCurFrameIndex(int index);
  // Sheet frame shown now.
  int frameIndex() const { return frameIndex_; }
  void setFrameIndex(int sheetFrame) { frameIndex_ = sheetFrame; }
  // The current animation's speed and looping; 0 and false when none plays.
  double frameRate() const;
  bool looped() const;
  bool flipX() const;
  bool flipY() const;

 private:
  const Animation* current() const;
  int find(std::string_view name) const;
  double rateOf(int index) const;
  void showCurrent();

  // What every step reads comes first, so a sprite's update touches little memory.
  int current_ = -1;
  int curIndex_ = 0;
  int frameIndex_ = 0;
  bool paused_ = true;
  bool finished_ = true;
  bool reversed_ = false;
  // One animation's speed kept here rather than in the list, so a sprite that
  // only retimes one (every bomb its fuse) still shares the list.
  int retimed_ = -1;
  double frameTimer_ = 0;
  double retimedRate_ = 0;
  std::shared_ptr<const Animations> animations_;
  // Rarely set: out of line.
  std::unique_ptr<FinishCallback> finishCallback_;
};

}  // namespace engine
