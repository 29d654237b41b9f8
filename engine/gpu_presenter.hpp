#pragma once

#include "engine/presenter.hpp"

struct SDL_Renderer;

namespace engine {

// The GPU's back buffer, handed to the window whole. SDL says it is invalid
// after a present, so nothing is kept to show again.
class GpuPresenter : public Presenter {
 public:
  explicit GpuPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  void present(const std::vector<PixelBox>* changes) override;
  bool showAgain() override { return false; }

 private:
  SDL_Renderer* renderer_;
};

}  // namespace engine
