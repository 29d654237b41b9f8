#pragma once

#include <functional>
#include <string>

#include "chat/character.hpp"
#include "chat/next_action.hpp"
#include "chat/talk_line.hpp"
#include "engine/sub_state.hpp"

namespace engine {
class Text;
class TypeText;
}  // namespace engine

namespace chat {

// Types a talk line by line into a text box with the speaker's name above it. The action input completes
// a typing line or starts the next one; held skip runs through the talk. Opened over a screen as an
// overlay, or switched to as a whole screen by the scenes, which then override close.
class AbstractCutsceneSubState : public engine::SubState {
 public:
  static constexpr int TEXT_SIZE = 64;
  static constexpr int NAME_SIZE = 64;
  static constexpr engine::Color BG_COLOR = 0x60000000;
  static constexpr double TYPE_DELAY = 0.02;

  // onComplete (may be empty) runs when the screen below takes the closed talk off.
  AbstractCutsceneSubState(Talk lines, std::function<void()> onComplete);

  void create() override;
  void update(double elapsed) override;

  virtual void onTextTypeComplete();
  virtual void onAction();
  // Shows the next line and returns it, or ends the talk and returns null.
  virtual const TalkLine* startNextLine();

  static std::string getCharStr(Speaker who) { return characterLabel(who); }
  static engine::Color getCharColour(Speaker who) { return characterColour(who); }

  Talk lines;
  int currentLineIndex = -1;
  NextAction nextAction = NextAction::SKIP;
  engine::Text* speaker = nullptr;
  engine::TypeText* text = nullptr;
  // Keeps the press that opened the talk from acting on its first line.
  bool blockInput = true;
};

}  // namespace chat
