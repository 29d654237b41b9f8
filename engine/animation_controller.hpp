#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/animation.hpp"

namespace engine {

// Plays a sprite's named frame animations.
class AnimationController {
 public:
  void add(const std::string& name, std::vector<int> frames, double frameRate = 30, bool looped = true,
           bool flipX = false, bool flipY = false);
  bool exists(const std::string& name) const;
  // Changes a stored animation's speed, keeping its frames; false when there is no such animation.
  bool setFrameRate(const std::string& name, double frameRate);
  // Without force, playing the animation that already runs keeps its frame;
  // another animation starts at its first frame (or at `frame`).
  void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
  void pause();
  void resume();
  void stop();
  void update(double elapsed);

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
  const Animation* current() const;
  bool flipX() const;
  bool flipY() const;

 private:
  void showCurrent();

  // What every step reads comes first, so a sprite's update touches little memory.
  int current_ = -1;
  int curIndex_ = 0;
  int frameIndex_ = 0;
  bool paused_ = true;
  bool finished_ = true;
  bool reversed_ = false;
  double frameTimer_ = 0;
  std::vector<Animation> animations_;

 public:
  std::function<void(const std::string&)> finishCallback;
};

}  // namespace engine
