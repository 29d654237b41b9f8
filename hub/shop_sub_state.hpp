#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sub_state.hpp"
#include "engine/value.hpp"
#include "hub/shop_line.hpp"

namespace engine {
class Text;
}

class ControllerMenuOverlay;

namespace hub {

// Dice buy an extra life, more speed, the compass and the promise ring. The stock is counted
// from the record each time the shop opens; purchases go straight into the record.
class ShopSubState : public engine::SubState {
 public:
  static constexpr engine::Color BG_COLOR = 0x60000000;
  static constexpr const char* DICE_PICTURE = "assets/images/dice.png";
  static constexpr int TITLE_SIZE = 150;
  static constexpr int DICE_SIZE = 104;
  static constexpr double FIRST_ROW_Y = 200;
  static constexpr double ROW_SPACING = 150;

  static constexpr int LIFE_PRICE = 5;
  static constexpr int SPEED_PRICE = 20;
  static constexpr int COMPASS_PRICE = 30;
  static constexpr int RING_PRICE = 50;
  static constexpr int MAX_LIVES = 5;
  static constexpr double MAX_SPEED = 2.0;
  static constexpr double SPEED_STEP = 0.5;

  ShopSubState();
  ~ShopSubState() override;

  void update(double elapsed) override;
  void create() override;

  // The four rows in catalogue order, stock counted from the record now.
  std::vector<std::unique_ptr<ShopLine>> makeItemLines();
  void onContinue();

  // Rows in stock first, each part in catalogue order.
  static int compareLines(const ShopLine& a, const ShopLine& b);
  // The dice count as shown: whole numbers without a fraction, "null" for no value.
  static std::string diceText(const engine::Value& dice);

  engine::Text* diceQty = nullptr;
  // The rows in the order shown, top to bottom.
  std::vector<ShopLine*> lines;
  Button* leaveButton = nullptr;
  ControllerMenuOverlay* menu = nullptr;
};

}  // namespace hub
