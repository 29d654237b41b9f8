/*
 * Translates SDL key events into the game's key codes and feeds presses and releases to a button
 * tracker that turns them into per-step state. Events are matched by physical key (scancode), so
 * one code shared by several keys goes down with the first and up with the last. Auto-repeats are
 * dropped. Keys with no game code never reach the tracker.
 */
#include "engine/keyboard.hpp"

#include <SDL.h>

namespace engine {

namespace {

// Every code in Key except NONE lies below 256 (the largest is 222), so a tracker built with this
// count has room for each.
constexpr int CODE_COUNT = 256;

struct KeyPair {
  SDL_Keycode sdl;
  int code;
};

// Keys that have no contiguous run in SDL, searched in order. Several SDL keys can give one code:
// both Shift keys give SHIFT, and '=' and '+' both give PLUS.
constexpr KeyPair KEY_TABLE[] = {
    {SDLK_BACKSPACE, Key::BACKSPACE},
    {SDLK_TAB, Key::TAB},
    {SDLK_RETURN, Key::ENTER},
    {SDLK_RETURN2, Key::ENTER},
    {SDLK_KP_ENTER, Key::ENTER},
    {SDLK_LSHIFT, Key::SHIFT},
    {SDLK_RSHIFT, Key::SHIFT},
    {SDLK_LCTRL, Key::CONTROL},
    {SDLK_RCTRL, Key::CONTROL},
    {SDLK_LALT, Key::ALT},
    {SDLK_RALT, Key::ALT},
    {SDLK_PAUSE, Key::PAUSE},
    {SDLK_CAPSLOCK, Key::CAPS_LOCK},
    {SDLK_ESCAPE, Key::ESCAPE},
    {SDLK_SPACE, Key::SPACE},
    {SDLK_PAGEUP, Key::PAGE_UP},
    {SDLK_PAGEDOWN, Key::PAGE_DOWN},
    {SDLK_END, Key::END},
    {SDLK_HOME, Key::HOME},
    {SDLK_LEFT, Key::LEFT},
    {SDLK_UP, Key::UP},
    {SDLK_RIGHT, Key::RIGHT},
    {SDLK_DOWN, Key::DOWN},
    {SDLK_PRINTSCREEN, Key::PRINT_SCREEN},
    {SDLK_INSERT, Key::INSERT},
    {SDLK_DELETE, Key::DEL},
    {SDLK_LGUI, Key::WINDOWS},
    {SDLK_RGUI, Key::WINDOWS},
    {SDLK_APPLICATION, Key::MENU},
    {SDLK_KP_MULTIPLY, Key::NUMPAD_MULTIPLY},
    {SDLK_KP_PLUS, Key::NUMPAD_PLUS},
    {SDLK_KP_MINUS, Key::NUMPAD_MINUS},
    {SDLK_KP_PERIOD, Key::NUMPAD_PERIOD},
    {SDLK_KP_DIVIDE, Key::NUMPAD_SLASH},
    {SDLK_NUMLOCKCLEAR, Key::NUM_LOCK},
    {SDLK_SCROLLLOCK, Key::SCROLL_LOCK},
    {SDLK_SEMICOLON, Key::SEMICOLON},
    {SDLK_EQUALS, Key::PLUS},
    {SDLK_PLUS, Key::PLUS},
    {SDLK_COMMA, Key::COMMA},
    {SDLK_MINUS, Key::MINUS},
    {SDLK_PERIOD, Key::PERIOD},
    {SDLK_SLASH, Key::SLASH},
    {SDLK_BACKQUOTE, Key::GRAVE_ACCENT},
    {SDLK_LEFTBRACKET, Key::LEFT_BRACKET},
    {SDLK_BACKSLASH, Key::BACKSLASH},
    {SDLK_RIGHTBRACKET, Key::RIGHT_BRACKET},
    {SDLK_QUOTE, Key::QUOTE},
};

}  // namespace

Keyboard::Keyboard() : keys_(CODE_COUNT) {}

int Keyboard::codeFromSdl(int sdlKeycode) {
  // Example: SDLK_c is SDLK_a + 2, giving Key::A + 2 = 67, which is Key::C.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return Key::A + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return Key::ZERO + (sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return Key::F1 + (sdlKeycode - SDLK_F1);
  // SDL orders the keypad digits 1..9 then 0.
  if (sdlKeycode == SDLK_KP_0) return Key::NUMPAD_ZERO;
  // Example: SDLK_KP_3 gives 96 + 1 + 2 = 99.
  if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
    return Key::NUMPAD_ZERO + 1 + (sdlKeycode - SDLK_KP_1);
  for (const KeyPair& pair : KEY_TABLE) {
    if (pair.sdl == sdlKeycode) return pair.code;
  }
  return Key::NONE;
}

void Keyboard::handleEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const SDL_KeyboardEvent& key = event.key;
  // Pushed events may carry no scancode; fall back to the keycode as the key's identity.
  const int physical = key.keysym.scancode != SDL_SCANCODE_UNKNOWN ? static_cast<int>(key.keysym.scancode)
                                                                   : SDL_NUM_SCANCODES + key.keysym.sym;
  if (event.type == SDL_KEYDOWN) {
    // Auto-repeat, and a second down for a key already held, are ignored, so a press is queued
    // only once per physical press.
    if (key.repeat != 0 || heldScancodes_.contains(physical)) return;
    const int code = codeFromSdl(key.keysym.sym);
    if (code == Key::NONE) return;
    // Stores the code the key went down as, so its release uses that code even if the layout maps
    // it differently by then.
    heldScancodes_[physical] = code;
    // Queued only when the first key with this code goes down: pressing left and then right
    // Control queues one press.
    if (++heldPerCode_[code] == 1) keys_.queue(code, true);
    return;
  }
  // An up with no recorded down, such as one for a key that has no code, changes nothing.
  const auto held = heldScancodes_.find(physical);
  if (held == heldScancodes_.end()) return;
  const int code = held->second;
  heldScancodes_.erase(held);
  // The release is queued only when the last key with this code comes up. Erasing the entry keeps
  // the map limited to codes that are held.
  if (--heldPerCode_[code] <= 0) {
    heldPerCode_.erase(code);
    keys_.queue(code, false);
  }
}

void Keyboard::update() {
  // Turns what was queued since the last step into this step's state.
  keys_.step();
}

}  // namespace engine
