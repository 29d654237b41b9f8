#pragma once

#include "engine/base_preloader.hpp"

namespace engine {
class Text;
}

// The loading screen: "Loading..." and the percentage, white on black.
class Preloader : public engine::BasePreloader {
 public:
  Preloader();

  void create() override;
  void destroy() override;
  void update(double percent) override;

  int textSize = 0;
  engine::Text* loadingText = nullptr;
  engine::Text* progressText = nullptr;
};
