#pragma once

#include <functional>
#include <string>

#include "engine/sprite_group.hpp"
#include "engine/types.hpp"

namespace engine {

class Text;

// A horizontal slider bound to a named number somewhere else: it shows that
// number every step (so changes made elsewhere move the handle too) and writes
// it when the mouse drags the handle or a caller sets a value. Its own box
// (width x height) is what the mouse grabs; the name and value texts stand
// above it, the minimum and maximum labels at the ends of the bar.
class Slider : public SpriteGroup {
 public:
  // The bound number: read and written only through these.
  struct Property {
    std::string name;
    std::function<double()> get;
    std::function<void(double)> set;
  };

  Slider(double x, double y, Property property, double minValue = 0, double maxValue = 10, int width = 100,
         int height = 15, int thickness = 3, Color color = 0xFF000000, Color handleColor = 0xFF828282);

  // Texts around the bar; empty labels are not shown.
  void setTexts(const std::string& name, bool showValue = true, const std::string& minLabel = "",
                const std::string& maxLabel = "", int textSize = 8);

  void update(double elapsed) override;
  void draw(Renderer& renderer) override;

  // The bound number as it is now; a missing or unusable reading counts as the minimum.
  double value() const;
  // Writes the number, kept inside the range.
  void setValue(double value);
  // Where the value sits between minimum (0) and maximum (1).
  double relativePos() const;
  // The value the bar holds under a pointer at this x, in game-area screen pixels.
  double valueAtScreenX(double screenX) const;
  bool dragging() const { return dragging_; }
  const std::string& propertyName() const { return property_.name; }

  // Brings the handle and the value text in line with the bound number.
  void refresh();

  // How the value text shows a value; two decimals unless set.
  std::function<std::string(double)> valueFormat;

  double minValue = 0;
  double maxValue = 10;
  int thickness = 3;
  Color barColor = 0xFF000000;
  Color handleColor = 0xFF828282;

  Sprite* bar = nullptr;
  Sprite* handle = nullptr;
  Text* nameLabel = nullptr;
  Text* valueLabel = nullptr;
  Text* minLabel = nullptr;
  Text* maxLabel = nullptr;

 private:
  // Places bar, handle and texts from the box and the texts' sizes.
  void layout();
  double scrollX() const;
  double scrollY() const;
  double clampToRange(double v) const;

  Property property_;
  bool showValue_ = false;
  bool dragging_ = false;
  // Bar position relative to the slider's x.
  double barLeft_ = 0;
  double barWidth_ = 1;
};

}  // namespace engine
