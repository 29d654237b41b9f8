/*
 * Gives every menu button its face, a white centred label lowered by LABEL_DROP, a fixed place on
 * screen, and a click handler that plays the click sound before the caller's handler.
 */
#include "shell/button.hpp"

#include "engine/game.hpp"
#include "engine/sound_system.hpp"
#include "engine/text.hpp"

namespace {
std::function<void()> withClickSound(std::function<void()> onClick) {
  return [onClick = std::move(onClick)] {
    // Persistent: a click that leaves the screen is heard to the end.
    if (auto* game = engine::Game::instance()) game->sound().play(Button::CLICK_SOUND, 1.0, false, true);
    if (onClick) onClick();
  };
}
}  // namespace

Button::Button(const std::string& labelText, std::function<void()> onClick)
    : engine::TextButton(0, 0, labelText, withClickSound(std::move(onClick))) {
  loadGraphic(FACE);
  label->setFormat(engine::Text::defaultFont, LABEL_SIZE, 0xFFFFFFFF, engine::TextAlign::CENTER);
  // Each label offset moves down by LABEL_DROP (48 px); updateLabelPosition then applies the new
  // offsets.
  for (auto& o : labelOffsets) o.y += LABEL_DROP;
  updateLabelPosition();
  scrollFactor = {0, 0};
}

void Button::click() {
  if (onUp) {
    // A copy, so the call still works if the handler replaces onUp.
    auto handler = onUp;
    handler();
  }
}
