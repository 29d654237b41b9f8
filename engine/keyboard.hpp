#pragma once

#include <unordered_map>

#include "engine/button_tracker.hpp"

union SDL_Event;

namespace engine {

// The game's key codes: the classic browser keyboard codes, one per key whatever the side
// (both Control keys are CONTROL) and keypad keys kept apart from the main ones.
namespace Key {
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int ENTER = 13;
inline constexpr int SHIFT = 16;
inline constexpr int CONTROL = 17;
inline constexpr int ALT = 18;
inline constexpr int PAUSE = 19;
inline constexpr int CAPS_LOCK = 20;
inline constexpr int ESCAPE = 27;
inline constexpr int SPACE = 32;
inline constexpr int PAGE_UP = 33;
inline constexpr int PAGE_DOWN = 34;
inline constexpr int END = 35;
inline constexpr int HOME = 36;
inline constexpr int LEFT = 37;
inline constexpr int UP = 38;
inline constexpr int RIGHT = 39;
inline constexpr int DOWN = 40;
inline constexpr int PRINT_SCREEN = 44;
inline constexpr int INSERT = 45;
inline constexpr int DEL = 46;
inline constexpr int ZERO = 48;  // digits 48..57
inline constexpr int ONE = 49;
inline constexpr int TWO = 50;
inline constexpr int THREE = 51;
inline constexpr int FOUR = 52;
inline constexpr int FIVE = 53;
inline constexpr int SIX = 54;
inline constexpr int SEVEN = 55;
inline constexpr int EIGHT = 56;
inline constexpr int NINE = 57;
inline constexpr int A = 65;  // letters 65..90
inline constexpr int B = 66;
inline constexpr int C = 67;
inline constexpr int D = 68;
inline constexpr int E = 69;
inline constexpr int F = 70;
inline constexpr int G = 71;
inline constexpr int H = 72;
inline constexpr int I = 73;
inline constexpr int J = 74;
inline constexpr int K = 75;
inline constexpr int L = 76;
inline constexpr int M = 77;
inline constexpr int N = 78;
inline constexpr int O = 79;
inline constexpr int P = 80;
inline constexpr int Q = 81;
inline constexpr int R = 82;
inline constexpr int S = 83;
inline constexpr int T = 84;
inline constexpr int U = 85;
inline constexpr int V = 86;
inline constexpr int W = 87;
inline constexpr int X = 88;
inline constexpr int Y = 89;
inline constexpr int Z = 90;
inline constexpr int WINDOWS = 91;
inline constexpr int MENU = 93;
inline constexpr int NUMPAD_ZERO = 96;  // keypad digits 96..105
inline constexpr int NUMPAD_NINE = 105;
inline constexpr int NUMPAD_MULTIPLY = 106;
inline constexpr int NUMPAD_PLUS = 107;
inline constexpr int NUMPAD_MINUS = 109;
inline constexpr int NUMPAD_PERIOD = 110;
inline constexpr int NUMPAD_SLASH = 111;
inline constexpr int F1 = 112;  // F1..F12 are 112..123
inline constexpr int F12 = 123;
inline constexpr int NUM_LOCK = 144;
inline constexpr int SCROLL_LOCK = 145;
inline constexpr int SEMICOLON = 186;
inline constexpr int PLUS = 187;  // the '=' / '+' key of the main block
inline constexpr int COMMA = 188;
inline constexpr int MINUS = 189;
inline constexpr int PERIOD = 190;
inline constexpr int SLASH = 191;
inline constexpr int GRAVE_ACCENT = 192;
inline constexpr int LEFT_BRACKET = 219;
inline constexpr int BACKSLASH = 220;
inline constexpr int RIGHT_BRACKET = 221;
inline constexpr int QUOTE = 222;
inline constexpr int NONE = -1;
}  // namespace Key

// Keyboard state per fixed step, in the game's key codes.
class Keyboard {
 public:
  Keyboard();

  // Records key events; state changes only at update().
  void handleEvent(const SDL_Event& event);
  void update();

  bool pressed(int code) const { return keys_.pressed(code); }
  bool justPressed(int code) const { return keys_.justPressed(code); }
  bool justReleased(int code) const { return keys_.justReleased(code); }
  bool anyPressed() const { return keys_.anyPressed(); }
  bool anyJustPressed() const { return keys_.anyJustPressed(); }

  // The game's code for an SDL keycode, Key::NONE for keys the game has no code for.
  static int codeFromSdl(int sdlKeycode);

 private:
  ButtonTracker keys_;
  // Physical keys held, by scancode, with the code each went down as: a release is matched to its
  // press even if the layout changed in between, and two keys sharing a code (left and right
  // Control) keep it down until both are up.
  std::unordered_map<int, int> heldScancodes_;
  std::unordered_map<int, int> heldPerCode_;
};

}  // namespace engine
