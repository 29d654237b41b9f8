/*
 * Builds the pause overlay and wires it to a controller menu: a centred column of buttons, with
 * Restart only in a cave, and a volume slider bound to the game's sound system through getter and
 * setter lambdas. The cursor moves down through the buttons in order and ends at the slider, where
 * left and right nudge the volume by VOLUME_STEP. Each update counts down a short cooldown, and
 * the menu action closes the overlay only once that cooldown has run out.
 */
#include "shell/settings_sub_state.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "engine/action_digital.hpp"
#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/slider.hpp"
#include "engine/sound_system.hpp"
#include "engine/text.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/credits_sub_state.hpp"
#include "shell/ctrl.hpp"
#include "shell/restart.hpp"

namespace {

constexpr double W = 1920;
constexpr double H = 1080;

// Returns null when there is no game, so each volume lambda then does nothing or reads zero.
engine::SoundSystem* soundSystem() {
  engine::Game* game = engine::Game::instance();
  return game ? &game->sound() : nullptr;
}

void changeVolume(double delta) {
  // The sound system keeps the volume inside 0 to 1.
  if (engine::SoundSystem* s = soundSystem()) s->setVolume(s->volume() + delta);
}

}  // namespace

SettingsSubState::SettingsSubState(bool inCave_) : engine::SubState(BG_COLOR), inCave(inCave_) {}

void SettingsSubState::create() {
  engine::SubState::create();

  title = make<engine::Text>(0, 0, 0, "Paused", TITLE_SIZE);
  title->scrollFactor = {0, 0};
  title->x = W * 0.5 - title->width * 0.5;
  title->y = 0.8 * title->height;

  // Cleared first, so buttons holds only the buttons this create makes.
  buttons.clear();
  buttons.push_back(make<Button>("Continue", [this] { onContinue(); }));
  if (inCave) buttons.push_back(make<Button>("Restart", [this] { onRestart(); }));
  buttons.push_back(make<Button>("Fullscreen", [this] { onFullscreen(); }));
  buttons.push_back(make<Button>("Credits", [this] { onCredits(); }));
  buttons.push_back(make<Button>("Quit", [this] { onQuit(); }));
  layout(buttons);

  engine::Slider::Property volume{"volume",
                                  [] {
                                    engine::SoundSystem* s = soundSystem();
                                    return s ? s->volume() : 0.0;
                                  },
                                  [](double v) {
                                    if (engine::SoundSystem* s = soundSystem()) s->setVolume(v);
                                  }};
  // The value range is 0 to 1, and the width is 0.3 of the stage, which is 576.
  slider = make<engine::Slider>(0, 0, std::move(volume), 0, 1, static_cast<int>(std::lround(W * 0.3)), 64, 8,
                                0xFFFFFFFF, 0xFFFF0000);
  slider->scrollFactor = {0, 0};
  // The volume shows as a whole percentage: 0.35 gives lround(35) = 35, shown as "35%".
  slider->valueFormat = [](double v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; };
  // Puts the slider MARGIN in from the right and bottom edges of the stage.
  slider->setPosition(W - slider->width - MARGIN, H - slider->height - MARGIN);
  slider->setTexts("Volume", true, "0%", "100%", 32);

  auto cursor = std::make_unique<ControllerMenuOverlay>();
  // previous starts at -1, so the first button gets no move leading into it. After the loop it
  // holds the last button, which leads down to the slider.
  int previous = -1;
  for (Button* b : buttons) {
    const int index = cursor->addButtonElement(b);
    if (previous >= 0) cursor->addMove(previous, index, engine::dir::DOWN);
    previous = index;
  }
  sliderElement = cursor->addElement(slider, nullptr, nullptr);
  cursor->addMove(previous, sliderElement, engine::dir::DOWN);
  cursor->addAction(sliderElement, engine::dir::LEFT, [] { changeVolume(-VOLUME_STEP); });
  cursor->addAction(sliderElement, engine::dir::RIGHT, [] { changeVolume(VOLUME_STEP); });
  menu = add(std::move(cursor));
}

void SettingsSubState::layout(const std::vector<Button*>& list) {
  // The column starts at 216, a fifth of 1080. With buttons 80 high, the rows sit at 216, 312 and
  // 408.
  double y = H * 0.2;
  for (Button* b : list) {
    b->setPosition(W * 0.5 - b->width * 0.5, y);
    y += 1.2 * b->height;
  }
}

void SettingsSubState::update(double elapsed) {
  engine::SubState::update(elapsed);
  // The cooldown starts at MENU_COOLDOWN, so any menu press in the first 0.2 s is ignored.
  if (menuButtonCooldown > 0) menuButtonCooldown -= elapsed;
  // The press that opened this overlay is still this step's input when it first updates.
  if (Ctrl::menu && Ctrl::menu->triggered && menuButtonCooldown <= 0) close();
}

void SettingsSubState::onContinue() {
  close();
}

void SettingsSubState::onRestart() {
  Restart::toHub();
}

void SettingsSubState::onQuit() {
  // The handler is copied to a local first, so the call still runs even if it reassigns
  // quitOverride.
  if (quitOverride) {
    auto quit = quitOverride;
    quit(0);
    return;
  }
  engine::Application::quitNow(0);
}

void SettingsSubState::onFullscreen() {
  // Flips fullscreen on and off; does nothing when there is no application.
  if (engine::Application* app = engine::Application::instance()) app->setFullscreen(!app->fullscreen());
}

void SettingsSubState::onCredits() {
  // Credits open as an overlay on top of this one.
  openSubState(std::make_unique<CreditsSubState>());
}
