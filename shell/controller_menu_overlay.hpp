#pragma once

#include <functional>
#include <vector>

#include "engine/group.hpp"
#include "shell/menu_element.hpp"

namespace engine {
class Sprite;
}
class Button;

// Keyboard and gamepad focus over a menu's elements, with a pointer at the
// focused one; the mouse moves the focus by hovering.
class ControllerMenuOverlay : public engine::Group {
 public:
  static constexpr const char* SELECT_SOUND = "assets/sounds/blipSelect.wav";

  ControllerMenuOverlay();

  void update(double elapsed) override;

  int addElement(engine::Object* obj, std::function<void()> actionMethod, std::function<bool()> overCheck);
  int addButtonElement(Button* button);
  void addMove(int from, int to, int direction, bool both = true);
  void addAction(int index, int direction, std::function<void()> handler);
  void doAction(MenuElement& element, int direction);
  static int reverse(int direction);

  std::vector<MenuElement> elements;
  int focus = 0;
  int lastFocus = 0;
  engine::Sprite* pointer = nullptr;
  bool blocked = true;
};
