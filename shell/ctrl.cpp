/*
 * Creates the game's named input actions once, in an action manager added to the given input, and
 * stores raw pointers to them in Ctrl's static fields for screens and the player to read. A
 * binding table lists, for each action, its keys, its pad buttons and whether it counts while held
 * or only on the press. reset clears the pointers and the flag, so a later init builds a fresh set
 * in another input.
 */
#include "shell/ctrl.hpp"

#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "engine/action_digital.hpp"
#include "engine/action_manager.hpp"
#include "engine/game.hpp"
#include "engine/input.hpp"

namespace {

using engine::InputKind;
namespace Key = engine::Key;
namespace Pad = engine::Pad;

struct Binding {
  // The Ctrl static field that will receive the new action.
  engine::ActionDigital** field;
  const char* name;
  std::initializer_list<int> keys;
  std::initializer_list<int> pads;
  InputKind kind;
};

}  // namespace

void Ctrl::init(engine::Input& input) {
  if (initialised) return;
  // Set before anything is built, so a nested or repeated call returns at once.
  initialised = true;

  manager = &input.addManager(std::make_unique<engine::ActionManager>());
  // The actions are made once for the whole run, so a screen switch must not drop them.
  manager->setResetOnStateSwitch(engine::ResetPolicy::NONE);

  // Arrow keys and the d-pad are bound twice: up, down, left and right count while held, for
  // movement, while the menu-* actions count only on the press, so holding a direction moves menu
  // focus just one step.
  const Binding bindings[] = {
      {&up, "up", {Key::UP}, {Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}, InputKind::PRESSED},
      {&down, "down", {Key::DOWN}, {Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN}, InputKind::PRESSED},
      {&left, "left", {Key::LEFT}, {Pad::DPAD_LEFT, Pad::LEFT_STICK_DIGITAL_LEFT}, InputKind::PRESSED},
      {&right, "right", {Key::RIGHT}, {Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_RIGHT}, InputKind::PRESSED},
      {&action, "action", {Key::SPACE, Key::ENTER}, {Pad::A, Pad::X}, InputKind::JUST_PRESSED},
      {&menu, "menu", {Key::ESCAPE}, {Pad::START}, InputKind::JUST_PRESSED},
      {&navUp, "menu-up", {Key::UP}, {Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}, InputKind::JUST_PRESSED},
      {&navDown,
       "menu-down",
       {Key::DOWN},
       {Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN},
       InputKind::JUST_PRESSED},
      {&navLeft,
       "menu-left",
       {Key::LEFT},
       {Pad::DPAD_LEFT, Pad::LEFT_STICK_DIGITAL_LEFT},
       InputKind::JUST_PRESSED},
      {&navRight,
       "menu-right",
       {Key::RIGHT},
       {Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_RIGHT},
       InputKind::JUST_PRESSED},
      {&skip, "skip", {Key::CONTROL}, {Pad::RIGHT_SHOULDER}, InputKind::PRESSED},
  };
  // Each action is moved into the manager's default set, which owns it; Ctrl keeps only the
  // pointer.
  for (const Binding& binding : bindings) {
    auto made = std::make_unique<engine::ActionDigital>(binding.name);
    for (int key : binding.keys) made->addKey(key, binding.kind);
    for (int pad : binding.pads) made->addGamepad(pad, binding.kind);
    *binding.field = manager->defaultSet().add(std::move(made));
  }
}

void Ctrl::init() {
  if (initialised) return;
  engine::Game* game = engine::Game::instance();
  // The no-argument form needs a running game to reach its input.
  if (game == nullptr) throw std::logic_error("Input actions need a running game");
  init(game->input());
}

void Ctrl::reset() {
  initialised = false;
  manager = nullptr;
  // Only the pointers are cleared; the actions themselves belong to the manager.
  for (engine::ActionDigital** field :
       {&up, &down, &left, &right, &action, &menu, &navUp, &navDown, &navLeft, &navRight, &skip}) {
    *field = nullptr;
  }
}
