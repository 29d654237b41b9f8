/*
 * Keeps a label Text in step with a sprite button and turns pointer samples into states and
 * callbacks. Each update polls pointerSource and compares the pointer with the button's on-screen
 * rectangle. It then settles status and the press flag and repositions the label, and only after
 * that runs the handlers. Loading a face refits the label to the button's width.
 */
#include "engine/text_button.hpp"

#include <algorithm>
#include <utility>

namespace engine {

std::function<TextButton::PointerState()> TextButton::pointerSource;
std::function<Point()> TextButton::cameraScroll;

TextButton::TextButton(double x_, double y_, const std::string& labelText, std::function<void()> onClick)
    : Sprite(x_, y_),
      label(std::make_unique<Text>(x_, y_, 0, labelText, LABEL_SIZE)),
      onUp(std::move(onClick)) {
  label->setColor(LABEL_COLOR);
  label->setAlignment(TextAlign::CENTER);
  updateLabelPosition();
}

TextButton::~TextButton() = default;

TextButton& TextButton::loadGraphic(const std::string& path, bool animated, int fw, int fh) {
  Sprite::loadGraphic(path, animated, fw, fh);
  fitLabel();
  return *this;
}

TextButton& TextButton::loadTexture(std::shared_ptr<Texture> texture, bool animated, int fw, int fh) {
  Sprite::loadTexture(std::move(texture), animated, fw, fh);
  fitLabel();
  return *this;
}

TextButton& TextButton::makeGraphic(int w, int h, Color c) {
  Sprite::makeGraphic(w, h, c);
  fitLabel();
  return *this;
}

void TextButton::fitLabel() {
  if (!label) return;
  label->setFieldWidth(width);
  label->setAlignment(TextAlign::CENTER);
  updateLabelPosition();
}

void TextButton::updateLabelPosition() {
  if (!label) return;
  // Clamped because status is public; values below range use NORMAL's entries and values above use
  // PRESSED's.
  const int s = std::clamp(status, NORMAL, PRESSED);
  // The label's border margin sits outside the button, so its text lines up
  // with the button's own edges.
  const Point pad = label->contentOffset();
  label->x = x + labelOffsets[s].x - pad.x;
  label->y = y + labelOffsets[s].y - pad.y;
  label->scrollFactor = scrollFactor;
  label->alpha = alpha * labelAlphas[s];
}

void TextButton::setPosition(double newX, double newY) {
  Sprite::setPosition(newX, newY);
  updateLabelPosition();
}

bool TextButton::pointerOver(const PointerState& p) const {
  const Point scroll = cameraScroll ? cameraScroll() : Point{};
  // Scroll times scrollFactor gives the on-screen position; a factor of 0 keeps the button fixed
  // on screen.
  const Rect screen{x - scroll.x * scrollFactor.x, y - scroll.y * scrollFactor.y, width, height};
  return screen.contains(p.x, p.y);
}

void TextButton::update(double elapsed) {
  Sprite::update(elapsed);
  // Last: a click may end this button's screen, and with it the button.
  updatePointer();
}

void TextButton::updatePointer() {
  if (!visible || !active || !exists) {
    status = NORMAL;
    pressedHere_ = false;
    updateLabelPosition();
    return;
  }
  const PointerState p = pointerSource ? pointerSource() : PointerState{};
  const bool over = pointerOver(p);
  const int before = status;

  if (p.justPressed) pressedHere_ = over;
  const bool click = over && p.justReleased && pressedHere_;
  // The press flag is read for the click before it is cleared on release, or whenever the pointer
  // is neither held nor just pressed; a press that started elsewhere never clicks.
  if (p.justReleased || (!p.pressed && !p.justPressed)) pressedHere_ = false;

  if (!over)
    status = NORMAL;
  else if (pressedHere_)
    status = PRESSED;
  else
    status = HIGHLIGHT;
  updateLabelPosition();

  // Copies, called after every field is settled: a handler may destroy this button.
  std::function<void()> calls[3];
  // At most three fire in one step, since onOver and onOut exclude each other: over from NORMAL
  // with a press and release in the same step gives onOver, onDown, onUp.
  int n = 0;
  if (over && before == NORMAL && onOver) calls[n++] = onOver;
  if (!over && before != NORMAL && onOut) calls[n++] = onOut;
  if (over && p.justPressed && onDown) calls[n++] = onDown;
  if (click && onUp) calls[n++] = onUp;
  for (int i = 0; i < n; ++i) calls[i]();
}

void TextButton::draw(Renderer& renderer) {
  if (!visible || !exists) return;
  Sprite::draw(renderer);
  if (label) {
    // Repositioned here too, so a button moved by assigning x or y still carries its label.
    updateLabelPosition();
    label->draw(renderer);
  }
}

}  // namespace engine
