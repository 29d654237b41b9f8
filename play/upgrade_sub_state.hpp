#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sub_state.hpp"
#include "engine/timer.hpp"
#include "play/upgrade_type.hpp"
#include "play/upgrades.hpp"

namespace play {

// The overlay a chest opens: draws a reward, applies it at once, shows it, and
// after a moment lets the player go on with an "OK" button or the action input.
class UpgradeSubState : public engine::SubState {
 public:
  // From this power on no more power rewards are offered.
  static constexpr int MAX_POWER = 6;
  static constexpr engine::Color BG_COLOR = 0x60000000;
  static constexpr double CONTINUE_DELAY = 0.7;
  static constexpr int TEXT_SIZE = 72;
  static constexpr int DICE_MIN = 5;
  static constexpr int DICE_MAX = 10;

  // Chooses and applies the reward on the given record.
  explicit UpgradeSubState(std::shared_ptr<Upgrades> upgrade);

  void create() override;
  void update(double elapsed) override;

  void makeUpgrade(UpgradeType type);
  std::shared_ptr<Upgrades> getUpgrades() const { return upgrade; }
  void showContinueButton(engine::Timer timer);
  void onContinue();

  // The rewards a chest may give for this record, power entries first and dice last.
  static std::vector<UpgradeType> rewardList(const Upgrades& upgrades);

  bool canContinue = false;
  std::shared_ptr<Upgrades> upgrade;
  std::string text;
};

}  // namespace play
