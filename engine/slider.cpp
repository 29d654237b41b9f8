/*
 * A slider that never stores its number: value() reads it through the property's getter, clamped
 * to the range, and setValue writes it through the setter. The constructor and setTexts run
 * layout, which sizes the bar between the end labels and builds the bar and handle graphics;
 * refresh then moves the handle and value text to the current number, and update and draw both
 * call it. Dragging is decided in update from the mouse against the box in screen space.
 */
#include "engine/slider.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/input.hpp"
#include "engine/mouse.hpp"
#include "engine/text.hpp"

namespace engine {

namespace {

std::string twoDecimals(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

Slider::Slider(double x_, double y_, Property property, double minValue_, double maxValue_, int width_,
               int height_, int thickness_, Color color, Color handleColor_)
    : SpriteGroup(x_, y_),
      minValue(std::min(minValue_, maxValue_)),
      maxValue(std::max(minValue_, maxValue_)),
      thickness(std::max(1, thickness_)),
      barColor(color),
      handleColor(handleColor_),
      property_(std::move(property)) {
  valueFormat = twoDecimals;
  bar = make<Sprite>();
  handle = make<Sprite>();
  nameLabel = make<Text>();
  valueLabel = make<Text>();
  minLabel = make<Text>();
  maxLabel = make<Text>();
  // Every label stays hidden until setTexts gives it a text.
  for (Text* t : {nameLabel, valueLabel, minLabel, maxLabel}) t->visible = false;
  // The box is the slider's own size, whatever its texts add around it.
  width = std::max(1, width_);
  height = std::max(1, height_);
  layout();
}

void Slider::setTexts(const std::string& name, bool showValue, const std::string& minText,
                      const std::string& maxText, int textSize) {
  showValue_ = showValue;
  const struct {
    Text* text;
    const std::string& content;
    bool shown;
  } texts[] = {
      {nameLabel, name, !name.empty()},
      {valueLabel, valueFormat ? valueFormat(value()) : std::string(), showValue},
      {minLabel, minText, !minText.empty()},
      {maxLabel, maxText, !maxText.empty()},
  };
  for (const auto& t : texts) {
    t.text->setSize(textSize);
    t.text->setText(t.content);
    t.text->visible = t.shown;
  }
  layout();
}

void Slider::layout() {
  // Members are placed from the slider's corner; bring them along first.
  setPosition(x, y);
  // Example: a box 100 wide whose end labels are each 12 wide at size 8 has a gap of 4, so the bar
  // starts 16 in and is 100 - 16 - 16 = 68 wide.
  const double gap = minLabel->size() * 0.5;
  const double left = minLabel->visible ? minLabel->width + gap : 0;
  const double right = maxLabel->visible ? maxLabel->width + gap : 0;
  barLeft_ = left;
  barWidth_ = std::max(1.0, width - left - right);

  bar->makeGraphic(static_cast<int>(std::lround(barWidth_)), thickness, barColor);
  bar->x = x + barLeft_;
  bar->y = y + height / 2 - thickness / 2.0;

  const int handleWidth = std::max(4, thickness * 2);
  // With the defaults (height 15, thickness 3) the handle is 6 by 7 pixels.
  const int handleHeight = std::max(thickness + 4, static_cast<int>(height / 2));
  handle->makeGraphic(handleWidth, handleHeight, handleColor);

  minLabel->x = x;
  minLabel->y = y + height / 2 - minLabel->height / 2;
  maxLabel->x = x + width - maxLabel->width;
  maxLabel->y = y + height / 2 - maxLabel->height / 2;
  nameLabel->x = x;
  nameLabel->y = y - nameLabel->height;
  for (Sprite* m : members()) m->scrollFactor = scrollFactor;
  refresh();
}

void Slider::refresh() {
  setPosition(x, y);
  // The handle's centre sits on the value's point along the bar: range 0..10, value 2.5 and the
  // bar above put the centre 16 + 17 = 33 right of x, so a 6-wide handle starts at x + 30.
  handle->x = x + barLeft_ + relativePos() * barWidth_ - handle->width / 2;
  handle->y = y + height / 2 - handle->height / 2;
  if (showValue_ && valueFormat) valueLabel->setText(valueFormat(value()));
  valueLabel->x = x + barLeft_ + barWidth_ / 2 - valueLabel->width / 2;
  valueLabel->y = y - valueLabel->height;
  for (Sprite* m : members()) m->scrollFactor = scrollFactor;
}

double Slider::clampToRange(double v) const {
  // NaN and both infinities count as the minimum, so such a reading puts the handle at the bar's
  // left end.
  if (!std::isfinite(v)) return minValue;
  return std::clamp(v, minValue, maxValue);
}

double Slider::value() const {
  return clampToRange(property_.get ? property_.get() : minValue);
}

void Slider::setValue(double v) {
  if (property_.set) property_.set(clampToRange(v));
}

double Slider::relativePos() const {
  const double range = maxValue - minValue;
  // A range of zero puts the handle at the bar's left end.
  return range > 0 ? (value() - minValue) / range : 0;
}

double Slider::scrollX() const {
  Game* game = Game::instance();
  return game ? game->camera().scroll.x * scrollFactor.x : 0;
}

double Slider::scrollY() const {
  Game* game = Game::instance();
  return game ? game->camera().scroll.y * scrollFactor.y : 0;
}

double Slider::valueAtScreenX(double screenX) const {
  const double barScreenLeft = x - scrollX() + barLeft_;
  // Scroll is taken off the slider's x so the bar is compared in screen pixels; a pointer left or
  // right of the bar gives the minimum or maximum.
  const double t = std::clamp((screenX - barScreenLeft) / barWidth_, 0.0, 1.0);
  return minValue + t * (maxValue - minValue);
}

void Slider::update(double elapsed) {
  SpriteGroup::update(elapsed);
  if (Game* game = Game::instance()) {
    const Mouse& mouse = game->input().mouse();
    const Rect box{x - scrollX(), y - scrollY(), width, height};
    // A drag starts with a press on the box and lasts while the button is held,
    // wherever the pointer goes meanwhile.
    if (mouse.justPressed()) dragging_ = box.contains(mouse.x(), mouse.y());
    if (!mouse.pressed()) dragging_ = false;
    // Each frame of a drag writes through the setter, so the bound number follows the pointer
    // while the button is held.
    if (dragging_) setValue(valueAtScreenX(mouse.x()));
  }
  refresh();
}

void Slider::draw(Renderer& renderer) {
  // The number may have changed after this slider's update (a key handler, the volume keys).
  refresh();
  SpriteGroup::draw(renderer);
}

}  // namespace engine
