#pragma once

#include <functional>
#include <string>

#include "engine/group.hpp"
#include "engine/value.hpp"

namespace engine {
class Sprite;
class Text;
}  // namespace engine
class Button;

namespace hub {

// One row of the shop: picture, name, price with a die, and a Buy button.
class ShopLine : public engine::Group {
 public:
  static constexpr const char* DICE_PICTURE = "assets/images/dice.png";
  static constexpr int TEXT_SIZE = 64;
  static constexpr double DIMMED = 0.5;

  ShopLine(const std::string& icon, const std::string& name, int price, std::function<void()> onBuy,
           int available, int order);

  // Buy is dimmed unless the dice pay the price; the stock does not matter here.
  void update(double elapsed) override;

  // Spends the dice and applies the item when the dice pay, the stock lasts and the price is real.
  void onBuyClick();
  void setY(double y);
  // Dims the name once nothing is left.
  void updateDisplay();

  // "???" for a price that is not above 0.
  static std::string priceLabel(int price);
  // The dice left once `price` is paid: the whole count less the price, exactly. A count that fits in 32
  // bits is stored as a whole number; a bigger one stays the floating-point number a record holds it in.
  static engine::Value diceAfter(const engine::Value& dice, int price);

  int order = 0;
  int available = 0;
  Button* button = nullptr;
  engine::Sprite* itemIcon = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* priceText = nullptr;
  engine::Sprite* priceIcon = nullptr;
  std::function<void()> onBuy;
  int price = 0;
};

}  // namespace hub
