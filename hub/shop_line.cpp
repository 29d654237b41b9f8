/*
 * A shop row places an item picture, its name, a price with a die icon and a Buy button across the
 * area's width by fixed fractions, and setY places them vertically. Each update dims or lights the
 * button from the record's "dice". A click checks the dice, the stock and the price, writes the
 * reduced dice back, lowers the stock, runs the item's callback and then refreshes the name's
 * dimming.
 */
#include "hub/shop_line.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/game.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "shell/button.hpp"
#include "shell/game.hpp"

namespace hub {

ShopLine::ShopLine(const std::string& icon, const std::string& name, int price_, std::function<void()> onBuy_,
                   int available_, int order_)
    : order(order_), available(available_), onBuy(std::move(onBuy_)), price(price_) {
  const double w = engine::Game::areaWidth();

  itemIcon = make<engine::Sprite>(0, 0, icon);
  itemIcon->scrollFactor = {0, 0};
  itemIcon->x = w * 0.26;

  nameText = make<engine::Text>(0, 0, w * 0.5, name, TEXT_SIZE);
  nameText->scrollFactor = {0, 0};
  nameText->x = w * 0.33;

  priceText = make<engine::Text>(0, 0, 960, priceLabel(price), TEXT_SIZE);
  priceText->scrollFactor = {0, 0};
  priceText->x = w * 0.72;

  priceIcon = make<engine::Sprite>(0, 0, DICE_PICTURE);
  priceIcon->scrollFactor = {0, 0};
  priceIcon->setGraphicSize(0, TEXT_SIZE);
  priceIcon->updateHitbox();
  // The die is scaled to the text height first, so its width is known when it is set 10 pixels
  // left of the price.
  priceIcon->x = priceText->x - priceIcon->width - 10;

  button = make<Button>("Buy", [this] { onBuyClick(); });
  // The button is right-aligned 48 pixels from the edge; its y is left to setY.
  button->setPosition(w - button->width - 48, button->y);

  updateDisplay();
}

std::string ShopLine::priceLabel(int price) {
  return price > 0 ? std::to_string(price) : "???";
}

engine::Value ShopLine::diceAfter(const engine::Value& dice, int price) {
  // The fraction of the dice is dropped before paying: 12.7 dice with a price of 5 leave 7.
  const double left = std::trunc(dice.toFloat()) - price;
  if (left >= std::numeric_limits<int32_t>::min() && left <= std::numeric_limits<int32_t>::max())
    return engine::Value(static_cast<int32_t>(left));
  return engine::Value(left);
}

void ShopLine::update(double elapsed) {
  engine::Group::update(elapsed);
  const engine::Value dice = Game::get("dice");
  // A missing dice value or a price below 1 keeps the button dimmed, whatever the dice hold.
  const bool pays = !dice.isNull() && price >= 1 && price <= dice.toFloat();
  button->alpha = pays ? 1.0 : DIMMED;
}

void ShopLine::onBuyClick() {
  if (!Game::data) return;
  const engine::Value dice = Game::data->get("dice");
  if (dice.isNull()) return;
  if (price <= dice.toFloat() && available > 0 && price > 0) {
    Game::data->set("dice", diceAfter(dice, price));
    available -= 1;
    if (onBuy) onBuy();
    updateDisplay();
  }
}

void ShopLine::setY(double y) {
  // The offsets place the icon and texts below the button's top edge, which sits at y itself.
  itemIcon->y = y + 25;
  nameText->y = y + 30;
  priceText->y = y + 30;
  priceIcon->y = y + 35;
  button->setPosition(button->x, y);
}

void ShopLine::updateDisplay() {
  // Once available drops to 0 the name stays dimmed, though the row remains in place until the
  // shop is rebuilt.
  nameText->alpha = available < 1 ? DIMMED : 1.0;
}

}  // namespace hub
