#pragma once

#include <functional>
#include <map>

namespace engine {
class Object;
}

// One item of a keyboard and gamepad menu.
struct MenuElement {
  // What the pointer points at.
  engine::Object* obj = nullptr;
  std::function<void()> actionMethod;
  // True while the mouse is over the element; empty: the mouse never focuses it.
  std::function<bool()> overCheck;
  // Direction flag to the index of the element that direction leads to.
  std::map<int, int> nav;
  // Direction flag to a handler run when that direction is pressed here.
  std::map<int, std::function<void()>> action;
};
