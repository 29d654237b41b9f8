/*
 * Stores the stage size before calling create(), so create() can lay out against it.
 */
#include "engine/base_preloader.hpp"

namespace engine {

void BasePreloader::show(int w, int h) {
  stageWidth = w;
  stageHeight = h;
  create();
}

}  // namespace engine
