/*
 * Shows two centred lines on the loading screen, "Loading..." and a whole-number percentage, each
 * sized to 13 percent of the stage height. create builds both lines, update rewrites the
 * percentage and destroy removes them.
 */
#include "shell/preloader.hpp"

#include <cmath>
#include <string>

#include "engine/text.hpp"

Preloader::Preloader() {
  minDisplayTime = 0;
}

namespace {
engine::Text* makeLine(engine::Group& parent, int size, int stageWidth, double y) {
  auto* t = parent.make<engine::Text>(0, 0, stageWidth, "", size);
  t->setFormat(engine::Text::defaultFont, size, 0xFFFFFFFF, engine::TextAlign::CENTER);
  t->setWordWrap(false);
  t->x = 0;
  t->y = y;
  return t;
}
}  // namespace

void Preloader::create() {
  const int w = stageWidth;
  const int h = stageHeight;
  // At a stage height of 1080, textSize is 140, so the two lines sit at y 400 and 670.
  textSize = static_cast<int>(h * 0.13);
  loadingText = makeLine(children, textSize, w, h * 0.5 - textSize);
  loadingText->setText("Loading...");
  progressText = makeLine(children, textSize, w, h * 0.75 - textSize);
}

void Preloader::update(double percent) {
  // Progress that arrives before create, or after destroy, is ignored.
  if (!progressText) return;
  // percent arrives as a fraction and rounds half up: 0.456 gives floor(45.6 + 0.5) = 46.
  const auto shown = static_cast<long long>(std::floor(percent * 100 + 0.5));
  progressText->setText(std::to_string(shown) + "%");
}

void Preloader::destroy() {
  if (loadingText) children.remove(loadingText);
  if (progressText) children.remove(progressText);
  loadingText = nullptr;
  progressText = nullptr;
}
