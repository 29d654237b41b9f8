/*
 * The shop overlay shows Shoon's portrait, a title, the dice count and one ShopLine per item. The
 * rows' Buy buttons and the Leave button are then chained into a controller cursor in the order
 * shown. Each row's stock is worked out from the record when create builds it, and each purchase
 * callback writes its change straight into the record through store. The dice text is rebuilt on
 * every update, so a purchase shows at once; Leave closes the sub state.
 */
#include "hub/shop_sub_state.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chat/character.hpp"
#include "chat/chat_sub_state.hpp"
#include "engine/game.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/types.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/game.hpp"

namespace hub {

namespace {

// Walking treats a record without a speed as the normal speed, so the shop does too: counting
// it as 0 would offer four steps and make the first purchase slow Pobi down.
double currentSpeed() {
  const engine::Value speed = Game::get("speed");
  return speed.isNull() ? 1.0 : speed.toFloat();
}

// A stock count from any number a damaged record may hold, without overflow.
int stockCount(double count) {
  if (std::isnan(count)) return 0;
  // Negative counts survive the clamp, and ShopLine treats any stock below 1 as sold out.
  return static_cast<int>(std::clamp(count, -Game::LIVES_BOUND, Game::LIVES_BOUND));
}

void store(const char* key, engine::Value value) {
  // With no record, a purchase callback changes nothing.
  if (Game::data) Game::data->set(key, std::move(value));
}

}  // namespace

ShopSubState::ShopSubState() : engine::SubState(BG_COLOR) {}

ShopSubState::~ShopSubState() = default;

std::string ShopSubState::diceText(const engine::Value& dice) {
  switch (dice.type()) {
    case engine::Value::Type::Null:
      return "null";
    case engine::Value::Type::Bool:
      return dice.asBool() ? "true" : "false";
    case engine::Value::Type::Int:
      return std::to_string(dice.asInt());
    case engine::Value::Type::Float: {
      const double d = dice.asFloat();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
      char buf[64];
      // Shortest form that reads back the same; whole numbers come out in full, without a fraction.
      const bool whole = std::floor(d) == d && std::fabs(d) < 1e21;
      const auto res = whole ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                             : std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, res.ptr);
    }
    case engine::Value::Type::String:
      return dice.asString();
    case engine::Value::Type::Record:
      return "[object]";
  }
  // This is reached only for a type outside the listed cases.
  return "";
}

int ShopSubState::compareLines(const ShopLine& a, const ShopLine& b) {
  // A sold-out row adds 100 to its key, so one of order 1 (101) sorts after an in-stock row of
  // order 4 (4). The orders here run only 1 to 4, so the offset always separates the two groups.
  return ((a.available < 1 ? 1 : 0) - (b.available < 1 ? 1 : 0)) * 100 + a.order - b.order;
}

std::vector<std::unique_ptr<ShopLine>> ShopSubState::makeItemLines() {
  const double speed = currentSpeed();
  std::vector<std::unique_ptr<ShopLine>> rows;
  rows.push_back(std::make_unique<ShopLine>(
      "assets/images/shop_life.png", "Extra Life", LIFE_PRICE,
      [] { store("lives", engine::Value(Game::lives() + 1.0)); },
      stockCount(MAX_LIVES - std::trunc(Game::lives())), 1));
  rows.push_back(std::make_unique<ShopLine>(
      "assets/images/shop_speed.png", "Move Speed", SPEED_PRICE,
      [] { store("speed", engine::Value(currentSpeed() + SPEED_STEP)); },
      stockCount(std::floor((MAX_SPEED - speed) / SPEED_STEP + 0.5)), 2));
  rows.push_back(std::make_unique<ShopLine>(
      "assets/images/shop_compass.png", "Compass", COMPASS_PRICE,
      [] { store("compass", engine::Value(true)); }, Game::get("compass").toInt() != 0 ? 0 : 1, 3));
  rows.push_back(std::make_unique<ShopLine>(
      "assets/images/shop_ring.png", "Promise Ring", RING_PRICE, [] { store("ring", engine::Value(true)); },
      Game::get("ring").toInt() != 0 ? 0 : 1, 4));
  return rows;
}

void ShopSubState::create() {
  engine::SubState::create();
  const double w = engine::Game::areaWidth();
  const double h = engine::Game::areaHeight();

  // Her portrait never talks; it only blinks.
  auto* stand = add(chat::ChatSubState::makeCharacterStand(chat::Character::SHOON));
  // The portrait stands partly past the left edge, with its bottom 50 pixels below the area.
  stand->setPosition(-100, h - stand->height + 50);

  auto* title = make<engine::Text>(0, 0, 0, "Shop", TITLE_SIZE);
  title->setPosition(w * 0.5 - title->width * 0.5, 20);
  title->scrollFactor = {0, 0};

  auto* dice = make<engine::Sprite>(0, 0, DICE_PICTURE);
  dice->scrollFactor = {0, 0};
  dice->setPosition(w - dice->width - 20, 20);

  diceQty = make<engine::Text>(0, 0, w * 0.5, diceText(Game::get("dice")), DICE_SIZE);
  diceQty->setAlignment(engine::TextAlign::RIGHT);
  diceQty->scrollFactor = {0, 0};
  diceQty->setPosition(dice->x - diceQty->width - 10, 20);

  auto rows = makeItemLines();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return compareLines(*a, *b) < 0; });

  leaveButton = make<Button>("Leave", [this] { onContinue(); });
  leaveButton->setPosition(w * 0.5 - leaveButton->width * 0.5, h - leaveButton->height - 32);

  auto cursor = std::make_unique<ControllerMenuOverlay>();
  // Rows are stacked from FIRST_ROW_Y in steps of ROW_SPACING: 200, 350, 500 and 650 for four
  // rows.
  double y = FIRST_ROW_Y;
  int previous = -1;
  for (auto& row : rows) {
    row->setY(y);
    y += ROW_SPACING;
    ShopLine* line = add(std::move(row));
    lines.push_back(line);
    const int index = cursor->addButtonElement(line->button);
    // Each button is linked DOWN from the one above, so the cursor walks the rows in the order
    // shown.
    if (previous >= 0) cursor->addMove(previous, index, engine::dir::DOWN);
    previous = index;
  }
  const int leave = cursor->addButtonElement(leaveButton);
  // Leave always ends the chain; with no rows it is the only element and has no link.
  if (previous >= 0) cursor->addMove(previous, leave, engine::dir::DOWN);
  menu = add(std::move(cursor));
}

void ShopSubState::update(double elapsed) {
  engine::SubState::update(elapsed);
  // The dice are read again each frame, so a purchase is shown without rebuilding the row.
  if (diceQty) diceQty->setText(diceText(Game::get("dice")));
}

void ShopSubState::onContinue() {
  close();
}

}  // namespace hub
