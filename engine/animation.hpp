#pragma once

#include <string>
#include <vector>

namespace engine {

// One named sequence of sheet frames.
struct Animation {
  std::string name;
  std::vector<int> frames;
  double frameRate = 30;
  bool looped = true;
  bool flipX = false;
  bool flipY = false;
};

}  // namespace engine
