/*
 * Drives menu focus from the keys and pad over a list of elements. Each element holds an object to
 * point at, an action method, a hover test, per-direction links to other indices and per-direction
 * handlers. Callers add elements, which get indices in order from 0, and then link those indices
 * with addMove and addAction. On each update, hover sets the focus, a navigation key runs that
 * direction's handler and follows its link, the action key runs the focused element's method, the
 * pointer is placed at the element, and the select sound plays when the focus changes.
 */
#include "shell/controller_menu_overlay.hpp"

#include <optional>

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/sound_system.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"
#include "shell/button.hpp"
#include "shell/ctrl.hpp"

namespace {
void playSelect() {
  if (auto* game = engine::Game::instance()) game->sound().play(ControllerMenuOverlay::SELECT_SOUND);
}
bool fired(const engine::ActionDigital* a) {
  return a && a->triggered;
}
}  // namespace

ControllerMenuOverlay::ControllerMenuOverlay() {
  pointer = make<engine::Sprite>(0, 0, "assets/images/pointer.png");
  pointer->scrollFactor = {0, 0};
  pointer->visible = false;
}

int ControllerMenuOverlay::addElement(engine::Object* obj, std::function<void()> actionMethod,
                                      std::function<bool()> overCheck) {
  MenuElement e;
  e.obj = obj;
  e.actionMethod = std::move(actionMethod);
  e.overCheck = std::move(overCheck);
  elements.push_back(std::move(e));
  // The index is the element's position in elements; addMove and addAction take only indices
  // returned here.
  return static_cast<int>(elements.size()) - 1;
}

int ControllerMenuOverlay::addButtonElement(Button* button) {
  return addElement(
      button, [button] { button->click(); },
      [button] { return button->status != engine::TextButton::NORMAL; });
}

void ControllerMenuOverlay::addMove(int from, int to, int direction, bool both) {
  elements[static_cast<std::size_t>(from)].nav[direction] = to;
  // With both set, the reverse link is added as well: addMove(0, 1, DOWN) also sets element 1's UP
  // to 0.
  if (both) elements[static_cast<std::size_t>(to)].nav[reverse(direction)] = from;
}

void ControllerMenuOverlay::addAction(int index, int direction, std::function<void()> handler) {
  elements[static_cast<std::size_t>(index)].action[direction] = std::move(handler);
}

void ControllerMenuOverlay::doAction(MenuElement& element, int direction) {
  auto it = element.action.find(direction);
  // A direction with no handler plays no select sound either.
  if (it == element.action.end() || !it->second) return;
  // A copy: the handler may touch the element's maps.
  auto handler = it->second;
  handler();
  playSelect();
}

int ControllerMenuOverlay::reverse(int direction) {
  switch (direction) {
    case engine::dir::LEFT:
      return engine::dir::RIGHT;
    case engine::dir::RIGHT:
      return engine::dir::LEFT;
    case engine::dir::UP:
      return engine::dir::DOWN;
    case engine::dir::DOWN:
      return engine::dir::UP;
    default:
      // Any other direction maps to 0.
      return 0;
  }
}

void ControllerMenuOverlay::update(double elapsed) {
  engine::Group::update(elapsed);
  if (elements.empty()) return;
  // A focus past the end of the list goes back to the first element.
  if (focus >= static_cast<int>(elements.size())) focus = 0;
  // blocked starts true, so the first update skips input and the pointer stays hidden for that
  // step.
  if (blocked) {
    // The key that opened the menu must not also act in it.
    blocked = false;
    return;
  }
  pointer->visible = true;

  for (std::size_t i = 0; i < elements.size(); ++i) {
    // If several elements report hover, the last one in the list wins.
    if (elements[i].overCheck && elements[i].overCheck()) focus = static_cast<int>(i);
  }

  const std::size_t e = static_cast<std::size_t>(focus);
  std::optional<int> target;
  auto navigate = [&](const engine::ActionDigital* a, int direction) {
    if (!fired(a)) return;
    const auto& nav = elements[e].nav;
    auto it = nav.find(direction);
    // Each fired direction overwrites target, and an unlinked direction clears it. If DOWN and UP
    // fire in the same step and only DOWN is linked, UP (checked last) leaves target empty and the
    // focus stays put.
    target = it == nav.end() ? std::nullopt : std::optional<int>(it->second);
    doAction(elements[e], direction);
  };
  navigate(Ctrl::navDown, engine::dir::DOWN);
  navigate(Ctrl::navLeft, engine::dir::LEFT);
  navigate(Ctrl::navRight, engine::dir::RIGHT);
  navigate(Ctrl::navUp, engine::dir::UP);

  std::size_t current = e;
  if (target) {
    focus = *target;
    current = static_cast<std::size_t>(focus);
  }
  // Runs on the element after the move, so a move and the action key in the same step act on the
  // new element.
  if (fired(Ctrl::action) && elements[current].actionMethod) {
    auto method = elements[current].actionMethod;
    method();
  }

  if (const engine::Object* obj = elements[current].obj) {
    // The pointer's right edge meets the element's left edge, and its centre lines up with the
    // element's centre.
    pointer->x = obj->x - pointer->width;
    pointer->y = obj->y + obj->height / 2 - pointer->height / 2;
  }
  if (focus != lastFocus) {
    playSelect();
    lastFocus = focus;
  }
}
