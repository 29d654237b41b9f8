/*
 * Drives a talk as a small state machine. create builds the typed text box and the speaker name
 * above it, then shows the first line. Each later update turns an action or skip press into
 * onAction, which completes a typing line while nextAction is SKIP and starts the next line while
 * it is PROGRESS. The text's complete callback sets PROGRESS and startNextLine sets SKIP again, so
 * one press never both finishes a line and passes it. Past the last line the talk closes and
 * nextAction stays NONE.
 */
#include "chat/abstract_cutscene_sub_state.hpp"

#include <cmath>

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/text.hpp"
#include "engine/type_text.hpp"
#include "shell/ctrl.hpp"

namespace chat {

namespace {

// A control that is not bound (null) counts as not pressed.
bool fired(const engine::ActionDigital* action) {
  return action && action->triggered;
}

}  // namespace

AbstractCutsceneSubState::AbstractCutsceneSubState(Talk talk, std::function<void()> onComplete)
    : engine::SubState(BG_COLOR), lines(std::move(talk)) {
  closeCallback = std::move(onComplete);
}

void AbstractCutsceneSubState::create() {
  engine::SubState::create();
  const double w = engine::Game::areaWidth();
  const double h = engine::Game::areaHeight();

  // The box starts at a fifth of the width and is three fifths wide, rounded to the nearest whole
  // pixel: for a width of 1920 that is x 384 and width 1152.
  text = make<engine::TypeText>(w * 0.2, h - 224, std::floor(w * 0.6 + 0.5), "", TEXT_SIZE);
  text->scrollFactor = {0, 0};
  text->completeCallback = [this] { onTextTypeComplete(); };
  text->delay = TYPE_DELAY;
  text->setBorderStyle(engine::TextBorder::OUTLINE, engine::colors::BLACK, 3, 1);

  // The name sits 96 pixels above the text box; "None" is replaced by the first line's label as
  // soon as startNextLine runs below.
  speaker = make<engine::Text>(text->x, text->y - 96, 0, "None", NAME_SIZE);
  speaker->scrollFactor = {0, 0};
  speaker->setBorderStyle(engine::TextBorder::OUTLINE, engine::colors::BLACK, 3, 1);

  startNextLine();
}

void AbstractCutsceneSubState::update(double elapsed) {
  engine::SubState::update(elapsed);
  // The flag is never set again here, so only the first update after the talk opens ignores the
  // input.
  if (blockInput) {
    blockInput = false;
    return;
  }
  if (fired(Ctrl::action) || fired(Ctrl::skip)) onAction();
}

void AbstractCutsceneSubState::onAction() {
  if (nextAction == NextAction::SKIP && text) text->skip();
  if (nextAction == NextAction::PROGRESS) startNextLine();
}

void AbstractCutsceneSubState::onTextTypeComplete() {
  nextAction = NextAction::PROGRESS;
}

const TalkLine* AbstractCutsceneSubState::startNextLine() {
  nextAction = NextAction::SKIP;
  ++currentLineIndex;
  if (currentLineIndex >= static_cast<int>(lines.size())) {
    // Stay past the end, however often this is called again.
    currentLineIndex = static_cast<int>(lines.size());
    nextAction = NextAction::NONE;
    close();
    return nullptr;
  }
  const TalkLine& line = lines[static_cast<std::size_t>(currentLineIndex)];
  const engine::Color colour = getCharColour(line.who);
  if (speaker) {
    speaker->setText(getCharStr(line.who));
    speaker->setBorderColor(colour);
  }
  if (text) {
    text->resetText(line.what);
    text->setBorderColor(colour);
    text->start();
  }
  return &line;
}

}  // namespace chat
