/*
 * Shows the reward a chest gives. The constructor draws a reward from rewardList and applies it at
 * once to the shared record, or to the saved dice, so the caller can read the result before the
 * overlay is even shown. create centres an enlarged open chest and the reward text, fixed to the
 * screen, and starts a timer. When the timer fires it enables the action input and adds an OK
 * button, and either one closes the overlay.
 */
#include "play/upgrade_sub_state.hpp"

#include <algorithm>
#include <cmath>

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "play/chest.hpp"
#include "shell/button.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"

namespace play {

UpgradeSubState::UpgradeSubState(std::shared_ptr<Upgrades> record) : engine::SubState(BG_COLOR) {
  upgrade = record ? std::move(record) : std::make_shared<Upgrades>();
  const std::vector<UpgradeType> list = rewardList(*upgrade);
  makeUpgrade(engine::Random::global().pick(list));
}

std::vector<UpgradeType> UpgradeSubState::rewardList(const Upgrades& upgrades) {
  std::vector<UpgradeType> list;
  // Power is offered at most twice and fades out near the cap: power 1 gives 2 entries, power 5
  // gives 1 and power 6 gives none. Every other reward is present once, so a fresh record yields
  // POWER, POWER, CLUSTER, LAUNCH, SHAPE, DICE.
  const int powerEntries = std::clamp(MAX_POWER - upgrades.power, 0, 2);
  list.insert(list.end(), static_cast<std::size_t>(powerEntries), UpgradeType::POWER);
  if (!upgrades.cluster) list.push_back(UpgradeType::CLUSTER);
  if (!upgrades.launch) list.push_back(UpgradeType::LAUNCH);
  if (!upgrades.shaped) list.push_back(UpgradeType::SHAPE);
  // DICE is always added, so the list handed to pick is never empty.
  list.push_back(UpgradeType::DICE);
  return list;
}

void UpgradeSubState::makeUpgrade(UpgradeType type) {
  switch (type) {
    case UpgradeType::POWER:
      text = "Increased Bomb Power!";
      upgrade->power += 1;
      break;
    case UpgradeType::SHAPE:
      text = "Shaped Charge!";
      upgrade->shaped = true;
      break;
    case UpgradeType::CLUSTER:
      text = "Cluster Bomb!";
      upgrade->cluster = true;
      break;
    case UpgradeType::LAUNCH:
      text = "Bomb Launcher!";
      upgrade->launch = true;
      break;
    case UpgradeType::DICE: {
      const int n = engine::Random::global().intBetween(DICE_MIN, DICE_MAX);
      text = std::to_string(n) + " Dice!";
      // Dice go to the saved data rather than the record; with no saved data the text still shows
      // but nothing is added.
      if (Game::data) Game::data->set("dice", engine::Value(Game::data->get("dice").toFloat() + n));
      break;
    }
  }
}

void UpgradeSubState::create() {
  engine::SubState::create();

  auto chest = std::make_unique<engine::Sprite>(0, 0);
  chest->loadGraphic(Chest::PICTURE, true, 64, 64);
  chest->animation.setFrameIndex(Chest::FRAME_OPEN);
  chest->scale = {2, 2};
  // Run after the 2x scale so that the width and height used for centring are the scaled ones.
  chest->updateHitbox();
  chest->x = engine::Game::areaWidth() * 0.5 - chest->width * 0.5;
  chest->y = engine::Game::areaHeight() * 0.5 - chest->height * 0.5;
  chest->scrollFactor = {0, 0};
  add(std::move(chest));

  auto label = std::make_unique<engine::Text>(0, 0, 0, text, TEXT_SIZE);
  label->x = engine::Game::areaWidth() * 0.5 - label->width * 0.5;
  label->y = engine::Game::areaHeight() * 0.3 - label->height * 0.5;
  label->scrollFactor = {0, 0};
  add(std::move(label));

  if (engine::Game* game = engine::Game::instance())
    game->timers().start(this, CONTINUE_DELAY, [this](engine::Timer t) { showContinueButton(t); });
}

void UpgradeSubState::update(double elapsed) {
  engine::SubState::update(elapsed);
  // canContinue keeps the action input from closing the overlay before the button appears.
  if (canContinue && Ctrl::action && Ctrl::action->triggered) close();
}

void UpgradeSubState::showContinueButton(engine::Timer) {
  canContinue = true;
  auto button = std::make_unique<Button>("OK", [this] { onContinue(); });
  button->setPosition(engine::Game::areaWidth() * 0.5 - button->width * 0.5,
                      engine::Game::areaHeight() * 0.7 - button->height * 0.5);
  add(std::move(button));
}

void UpgradeSubState::onContinue() {
  close();
}

}  // namespace play
