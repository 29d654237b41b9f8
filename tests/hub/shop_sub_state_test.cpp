/*
 * Tests ShopSubState and ShopLine. The shop is opened over a bare State on a fresh record, after
 * the test sets keys such as dice, lives, speed, compass and ring. Opening builds one ShopLine per
 * item from the record and sorts the lines with compareLines. A click on a line's button applies
 * the price and stock rules, writes the record and lowers available; the dice text and button
 * dimming only change on the next step. Each case closes the shop with onContinue and two steps
 * before the next open.
 */
#include "hub/shop_sub_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"
#include "engine/text.hpp"
#include "hub/shop_line.hpp"
#include "play/upgrades.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

using engine::Value;
using hub::ShopLine;
using hub::ShopSubState;

// Opens the shop on a bare screen with a record prepared by the test.
class ShopTest : public ::testing::Test {
 protected:
  // A bare State is made current over two steps, so open can attach the shop to it.
  void SetUp() override {
    h.game().switchState(std::make_unique<engine::State>());
    h.step(2);
    // Game::data is shared by all tests, so each one starts from a new record.
    Game::data = Game::newRecord();
  }

  ShopSubState* open() {
    auto made = std::make_unique<ShopSubState>();
    ShopSubState* shop = made.get();
    h.state()->openSubState(std::move(made));
    // After one step the shop must be the current sub-state.
    h.step();
    EXPECT_EQ(h.state()->subState(), shop);
    return shop;
  }

  static std::vector<std::string> names(const ShopSubState& shop) {
    std::vector<std::string> out;
    for (const ShopLine* line : shop.lines) out.push_back(line->nameText->text());
    return out;
  }

  // Finds a line by its shown name, or returns nullptr when no line has it.
  static const ShopLine* row(const ShopSubState& shop, const std::string& name) {
    for (const ShopLine* line : shop.lines)
      if (line->nameText->text() == name) return line;
    return nullptr;
  }

  Harness h;
};

struct StockCase {
  const char* what;
  std::function<void(engine::Record&)> prepare;
  std::vector<std::string> order;
  std::vector<int> available;  // in the order shown
};

TEST_F(ShopTest, StockAndSortOrderFollowTheRecord) {
  // Extra Life stock is 5 minus the whole lives, with absent lives counted as 2, so the default
  // gives 5 − 2 = 3, 3.9 gives 2 and 7 gives −2. Move Speed stock is the number of 0.5 steps from
  // the speed up to 2.0, so 1.0 gives 2 and 1.5 gives 1. Compass and ring are 1 until owned. Lines
  // with stock come first, then sold-out ones, each group in catalogue order.
  const std::vector<StockCase> cases = {
      {"default record",
       [](engine::Record&) {},
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {3, 2, 1, 1}},
      {"lives at five",
       [](engine::Record& r) { r.set("lives", Value(5)); },
       {"Move Speed", "Compass", "Promise Ring", "Extra Life"},
       {2, 1, 1, 0}},
      {"lives above five",
       [](engine::Record& r) { r.set("lives", Value(7.0)); },
       {"Move Speed", "Compass", "Promise Ring", "Extra Life"},
       {2, 1, 1, -2}},
      {"lives as a fraction",
       [](engine::Record& r) { r.set("lives", Value(3.9)); },
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {2, 2, 1, 1}},
      {"speed 1.5",
       [](engine::Record& r) { r.set("speed", Value(1.5)); },
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {3, 1, 1, 1}},
      {"speed 2.0",
       [](engine::Record& r) { r.set("speed", Value(2.0)); },
       {"Extra Life", "Compass", "Promise Ring", "Move Speed"},
       {3, 1, 1, 0}},
      {"compass and ring owned",
       [](engine::Record& r) {
         r.set("compass", Value(true));
         r.set("ring", Value(true));
       },
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {3, 2, 0, 0}},
      {"everything bought",
       [](engine::Record& r) {
         r.set("lives", Value(5.0));
         r.set("speed", Value(2.0));
         r.set("compass", Value(true));
         r.set("ring", Value(true));
       },
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {0, 0, 0, 0}},
      {"only the ring left",
       [](engine::Record& r) {
         r.set("lives", Value(5.0));
         r.set("compass", Value(true));
       },
       {"Move Speed", "Promise Ring", "Extra Life", "Compass"},
       {2, 1, 0, 0}},
      {"damaged numbers",
       [](engine::Record& r) {
         // These extreme values give a stock of 1000000 for both life and speed.
         r.set("lives", Value(-2147483647 - 1));
         r.set("speed", Value(-1e300));
       },
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {1000000, 1000000, 1, 1}},
      // Without lives a run starts with the usual two, so two of the five are already had.
      {"absent keys",
       [](engine::Record& r) {
         for (const char* k : {"lives", "speed", "compass", "ring"}) r.remove(k);
       },
       {"Extra Life", "Move Speed", "Compass", "Promise Ring"},
       {3, 2, 1, 1}},
  };
  for (const StockCase& c : cases) {
    SCOPED_TRACE(c.what);
    Game::data = Game::newRecord();
    c.prepare(*Game::data);
    ShopSubState* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(names(*shop), c.order);
    std::vector<int> available;
    for (const ShopLine* line : shop->lines) {
      available.push_back(line->available);
      // A name is half-transparent exactly when nothing is in stock, negative stock included.
      EXPECT_DOUBLE_EQ(line->nameText->alpha, line->available < 1 ? 0.5 : 1.0) << line->nameText->text();
    }
    EXPECT_EQ(available, c.available);
    // Closing and stepping twice removes the sub-state before the next case opens another.
    shop->onContinue();
    h.step(2);
    EXPECT_EQ(h.state()->subState(), nullptr);
  }
}

TEST_F(ShopTest, ComparatorPutsStockFirstThenCatalogueOrder) {
  // The arguments are picture, name, price, buy action, available and catalogue order.
  ShopLine inStockLate("assets/images/shop_ring.png", "b", 5, nullptr, 1, 4);
  ShopLine soldOutEarly("assets/images/shop_life.png", "a", 5, nullptr, 0, 1);
  ShopLine inStockEarly("assets/images/shop_life.png", "c", 5, nullptr, 3, 1);
  // Stock decides before catalogue order, so "b" with order 4 comes before the sold-out "a" with
  // order 1. Among stocked lines the lower order comes first, and a line compares equal to itself.
  EXPECT_LT(ShopSubState::compareLines(inStockLate, soldOutEarly), 0);
  EXPECT_GT(ShopSubState::compareLines(soldOutEarly, inStockLate), 0);
  EXPECT_LT(ShopSubState::compareLines(inStockEarly, inStockLate), 0);
  EXPECT_EQ(ShopSubState::compareLines(inStockEarly, inStockEarly), 0);
}

TEST_F(ShopTest, BuyButtonsAreDimmedByThePriceRuleOnly) {
  struct Case {
    const char* what;
    Value dice;
    bool present;
    std::vector<double> alphas;  // catalogue order: 5, 20, 30, 50
  };
  // A button is fully opaque exactly when the dice cover its price of 5, 20, 30 or 50. 4.5 is
  // short of 5, and null or absent dice pay for nothing.
  const std::vector<Case> cases = {
      {"no dice", Value(0), true, {0.5, 0.5, 0.5, 0.5}},
      {"five dice", Value(5), true, {1, 0.5, 0.5, 0.5}},
      {"four and a half", Value(4.5), true, {0.5, 0.5, 0.5, 0.5}},
      {"twenty", Value(20.0), true, {1, 1, 0.5, 0.5}},
      {"forty-nine", Value(49), true, {1, 1, 1, 0.5}},
      {"fifty", Value(50), true, {1, 1, 1, 1}},
      {"absent", Value(), false, {0.5, 0.5, 0.5, 0.5}},
      {"null", Value(), true, {0.5, 0.5, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game::data = Game::newRecord();
    // Nothing in stock must not change the rule.
    Game::data->set("compass", Value(true));
    if (c.present)
      Game::data->set("dice", c.dice);
    else
      Game::data->remove("dice");
    ShopSubState* shop = open();
    ASSERT_NE(shop, nullptr);
    // Dimming is applied on an update, so one more step runs before the alphas are read.
    h.step();
    // Rows are matched by their order field, because the shown order depends on stock.
    for (int order = 1; order <= 4; ++order) {
      for (const ShopLine* line : shop->lines) {
        if (line->order == order) {
          EXPECT_DOUBLE_EQ(line->button->alpha, c.alphas[static_cast<std::size_t>(order - 1)])
              << line->nameText->text();
        }
      }
    }
    shop->onContinue();
    h.step(2);
  }
}

TEST_F(ShopTest, BuyingAnExtraLifeSpendsTheDice) {
  Game::data->set("dice", Value(5));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  const ShopLine* life = row(*shop, "Extra Life");
  ASSERT_NE(life, nullptr);
  h.step();
  EXPECT_DOUBLE_EQ(life->button->alpha, 1.0);
  EXPECT_EQ(shop->diceQty->text(), "5");

  // The click is handled at once. 5 − 5 leaves dice 0 as an int, lives go from the default two to
  // 3.0 as a float, and stock drops from 3 to 2.
  life->button->click();
  EXPECT_TRUE(Game::data->get("dice").isInt());
  EXPECT_EQ(Game::data->get("dice").asInt(), 0);
  EXPECT_TRUE(Game::data->get("lives").isFloat());
  EXPECT_DOUBLE_EQ(Game::data->get("lives").asFloat(), 3.0);
  EXPECT_EQ(life->available, 2);
  // The dice label and the button's dimming only follow after a step.
  h.step();
  EXPECT_EQ(shop->diceQty->text(), "0");
  EXPECT_DOUBLE_EQ(life->button->alpha, 0.5);

  // Not enough dice: the click changes nothing.
  life->button->click();
  EXPECT_EQ(Game::data->get("dice").asInt(), 0);
  EXPECT_DOUBLE_EQ(Game::data->get("lives").asFloat(), 3.0);
  EXPECT_EQ(life->available, 2);
}

// The run's start, the stock and the purchase all count lives the same way: a record without a number
// there starts with two, so an Extra Life gives a third heart and never takes one.
TEST_F(ShopTest, AnExtraLifeAlwaysAddsAHeart) {
  struct Case {
    const char* what;
    std::function<void(engine::Record&)> prepare;
    double startBefore;
    int stock;
    double livesAfter;  // as saved after one click
    double startAfter;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Five lives means stock 0, so the click is refused and lives stay 5.
  const std::vector<Case> cases = {
      {"absent", [](engine::Record& r) { r.remove("lives"); }, 2, 3, 3, 3},
      {"null", [](engine::Record& r) { r.set("lives", Value()); }, 2, 3, 3, 3},
      {"text", [](engine::Record& r) { r.set("lives", Value("three")); }, 2, 3, 3, 3},
      {"not a number", [&](engine::Record& r) { r.set("lives", Value(nan)); }, 2, 3, 3, 3},
      {"infinite", [](engine::Record& r) { r.set("lives", Value(HUGE_VAL)); }, 2, 3, 3, 3},
      {"two", [](engine::Record& r) { r.set("lives", Value(2)); }, 2, 3, 3, 3},
      {"five", [](engine::Record& r) { r.set("lives", Value(5)); }, 5, 0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game::data = Game::newRecord();
    c.prepare(*Game::data);
    Game::data->set("dice", Value(5));
    // makeDefault takes its health from the lives in Game::data, so comparing before and after
    // shows what a new run would start with.
    EXPECT_EQ(play::Upgrades::makeDefault()->health, c.startBefore);
    ShopSubState* shop = open();
    ASSERT_NE(shop, nullptr);
    const ShopLine* life = row(*shop, "Extra Life");
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->available, c.stock);
    life->button->click();
    EXPECT_EQ(Game::data->get("lives").toFloat(), c.livesAfter);
    EXPECT_EQ(life->available, std::max(0, c.stock - 1));
    EXPECT_EQ(play::Upgrades::makeDefault()->health, c.startAfter);
    shop->onContinue();
    h.step(2);
    // Opened again, the shop counts the saved lives the same way.
    shop = open();
    ASSERT_NE(shop, nullptr);
    // Reopening counts stock again from the saved value, so 5 − 3 = 2 here, or 0 after five.
    EXPECT_EQ(row(*shop, "Extra Life")->available, 5 - static_cast<int>(c.livesAfter));
    shop->onContinue();
    h.step(2);
  }
}

TEST_F(ShopTest, TheExampleSaveBuysAThirdHeart) {
  // The file "oy7:slotOneoy4:dicei12gg": only dice, migrated at Play.
  Game::data = engine::Record::make({{"dice", Value(12)}});
  // migrateData leaves lives absent, so the shop counts two: stock 3, then 12 − 5 = 7 dice and
  // three lives.
  Game::migrateData(*Game::data);
  ASSERT_FALSE(Game::data->has("lives"));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  const ShopLine* life = row(*shop, "Extra Life");
  ASSERT_NE(life, nullptr);
  EXPECT_EQ(life->available, 3);
  life->button->click();
  EXPECT_EQ(Game::data->get("lives").toFloat(), 3.0);
  EXPECT_EQ(Game::data->get("dice").toFloat(), 7.0);
  EXPECT_EQ(play::Upgrades::makeDefault()->health, 3.0);
}

TEST_F(ShopTest, APriceIsTakenOffTheDiceExactly) {
  struct Case {
    Value dice;
    int price;
    Value left;
  };
  const int32_t most = std::numeric_limits<int32_t>::max();
  // diceAfter drops any fraction, subtracts the price, and returns an int when the result fits in
  // int32, otherwise a float. 7.9 − 5 gives 2. 2147483652 − 5 is exactly the int32 maximum, so the
  // result is an int, while one more gives 2147483648 as a float. Counts up to 2^53 − 1 stay
  // exact.
  const std::vector<Case> cases = {
      {Value(5), 5, Value(0)},
      {Value(200.0), 20, Value(180)},
      {Value(7.9), 5, Value(2)},
      {Value(most), 50, Value(most - 50)},
      {Value(2147483652.0), 5, Value(most)},
      {Value(2147483653.0), 5, Value(2147483648.0)},
      {Value(4e9), 5, Value(3999999995.0)},
      {Value(9007199254740991.0), 50, Value(9007199254740941.0)},
      // A hand-edited save's fraction is dropped even where the count is too large for a whole number.
      {Value(2147483652.5), 5, Value(most)},
      {Value(4e9 + 0.75), 5, Value(3999999995.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dice.toFloat());
    const Value left = ShopLine::diceAfter(c.dice, c.price);
    // Type and value are compared apart, so an int and a float of equal value cannot pass for each
    // other.
    EXPECT_EQ(left.type(), c.left.type());
    EXPECT_EQ(left.toFloat(), c.left.toFloat());
  }

  // Through the shop: four billion dice less one Extra Life.
  Game::data->set("dice", Value(4e9));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  row(*shop, "Extra Life")->button->click();
  EXPECT_EQ(Game::data->get("dice").toFloat(), 3999999995.0);
  h.step();
  // The label prints the large float as whole digits.
  EXPECT_EQ(shop->diceQty->text(), "3999999995");
}

TEST_F(ShopTest, EachItemWritesItsKey) {
  Game::data->set("dice", Value(200.0));
  Game::data->set("speed", Value(1.0));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  const ShopLine* speed = row(*shop, "Move Speed");
  const ShopLine* compass = row(*shop, "Compass");
  const ShopLine* ring = row(*shop, "Promise Ring");
  ASSERT_TRUE(speed && compass && ring);

  // Each speed step adds 0.5 for 20 dice, and the third click is refused at 2.0, leaving 200 − 40
  // = 160. Compass (30) and ring (50) then bring the dice to 80 and store booleans.
  speed->button->click();
  EXPECT_DOUBLE_EQ(Game::data->get("speed").asFloat(), 1.5);
  speed->button->click();
  EXPECT_DOUBLE_EQ(Game::data->get("speed").asFloat(), 2.0);
  speed->button->click();  // out of stock
  EXPECT_DOUBLE_EQ(Game::data->get("speed").asFloat(), 2.0);
  EXPECT_EQ(Game::data->get("dice").asInt(), 160);

  compass->button->click();
  ring->button->click();
  EXPECT_TRUE(Game::data->get("compass").isBool() && Game::data->get("compass").asBool());
  EXPECT_TRUE(Game::data->get("ring").isBool() && Game::data->get("ring").asBool());
  EXPECT_EQ(Game::data->get("dice").asInt(), 80);
}

TEST_F(ShopTest, ASpeedPurchaseIsAStepAboveTheSpeedPobiWalksAt) {
  struct Case {
    const char* what;
    std::function<void(engine::Record&)> prepare;
    int stock;
    double after;
  };
  // Pobi walks at the normal speed without the key; a purchase must not slow it down.
  const std::vector<Case> cases = {
      {"absent", [](engine::Record& r) { r.remove("speed"); }, 2, 1.5},
      {"null", [](engine::Record& r) { r.set("speed", Value()); }, 2, 1.5},
      {"normal", [](engine::Record& r) { r.set("speed", Value(1.0)); }, 2, 1.5},
      {"one step bought", [](engine::Record& r) { r.set("speed", Value(1.5)); }, 1, 2.0},
  };
  // Twenty dice buy exactly one speed step. Absent or null speed counts as 1.0, which gives stock
  // 2 and a write of 1.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game::data = Game::newRecord();
    c.prepare(*Game::data);
    Game::data->set("dice", Value(20));
    ShopSubState* shop = open();
    ASSERT_NE(shop, nullptr);
    const ShopLine* speed = row(*shop, "Move Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->available, c.stock);
    speed->button->click();
    EXPECT_DOUBLE_EQ(Game::data->get("speed").toFloat(), c.after);
    shop->onContinue();
    h.step(2);
  }
}

TEST_F(ShopTest, TheLastCompassStaysInPlaceDimmed) {
  Game::data->set("dice", Value(100));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  const std::vector<std::string> before = names(*shop);
  const ShopLine* compass = row(*shop, "Compass");
  ASSERT_NE(compass, nullptr);
  // The row's y is kept to show that a purchase does not re-sort or move rows while the shop is
  // open.
  const double y = compass->button->y;

  compass->button->click();
  h.step();
  EXPECT_EQ(names(*shop), before);
  EXPECT_DOUBLE_EQ(compass->button->y, y);
  // Stock 0 dims the name but not the button, which follows the dice alone. The second click is
  // refused by stock, so dice stay at 100 − 30 = 70.
  EXPECT_EQ(compass->available, 0);
  EXPECT_DOUBLE_EQ(compass->nameText->alpha, 0.5);
  // The dice still pay the price, so the button is not dimmed.
  EXPECT_DOUBLE_EQ(compass->button->alpha, 1.0);
  compass->button->click();
  EXPECT_EQ(Game::data->get("dice").asInt(), 70);
}

TEST_F(ShopTest, AbsentDiceShowNullAndRefuseEveryPurchase) {
  Game::data->remove("dice");
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->diceQty->text(), "null");
  // With no dice every click is refused and no dice key is created.
  for (ShopLine* line : shop->lines) line->button->click();
  EXPECT_FALSE(Game::data->has("dice"));
  EXPECT_DOUBLE_EQ(Game::data->get("lives").toFloat(), 2.0);
  EXPECT_FALSE(Game::data->get("compass").toBool());
}

TEST_F(ShopTest, APriceOfNothingIsNeverSold) {
  Game::data->set("dice", Value(10));
  bool bought = false;
  ShopLine free(
      "assets/images/shop_life.png", "Free", 0, [&] { bought = true; }, 3, 1);
  EXPECT_EQ(free.priceText->text(), "???");
  free.onBuyClick();
  EXPECT_FALSE(bought);
  EXPECT_EQ(free.available, 3);
  EXPECT_EQ(Game::data->get("dice").asInt(), 10);
  ShopLine negative("assets/images/shop_life.png", "Odd", -3, nullptr, 3, 1);
  EXPECT_EQ(negative.priceText->text(), "???");
  EXPECT_EQ(ShopLine::priceLabel(50), "50");
}

TEST_F(ShopTest, DiceCountText) {
  struct Case {
    Value value;
    const char* text;
  };
  // Whole numbers print without a decimal point whatever their stored type; 2.5 keeps its
  // fraction, and a null prints as null.
  const std::vector<Case> cases = {{Value(12), "12"},      {Value(7.0), "7"}, {Value(2.5), "2.5"},
                                   {Value(0.0), "0"},      {Value(-3), "-3"}, {Value(), "null"},
                                   {Value(1e6), "1000000"}};
  for (const Case& c : cases) EXPECT_EQ(ShopSubState::diceText(c.value), c.text);
}

TEST_F(ShopTest, LayoutOfTheHeaderAndRows) {
  Game::data->set("dice", Value(1234));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  const engine::Sprite* dicePicture = nullptr;
  // The dice picture is the one plain sprite at y 20; texts and buttons are ruled out by their
  // dynamic types.
  for (engine::Basic* m : shop->members()) {
    auto* s = dynamic_cast<engine::Sprite*>(m);
    if (s && !dynamic_cast<engine::Text*>(s) && !dynamic_cast<Button*>(s) && s->y == 20) dicePicture = s;
  }
  ASSERT_NE(dicePicture, nullptr);
  EXPECT_DOUBLE_EQ(dicePicture->x + dicePicture->width, 1920 - 20);
  // The number ends 10 px left of the dice picture.
  EXPECT_DOUBLE_EQ(shop->diceQty->x + shop->diceQty->width, dicePicture->x - 10);
  EXPECT_EQ(shop->diceQty->alignment(), engine::TextAlign::RIGHT);

  for (std::size_t i = 0; i < shop->lines.size(); ++i) {
    const ShopLine* line = shop->lines[i];
    // Rows start at y 200 and sit 150 apart. The icon, texts and price icon keep fixed offsets
    // inside each row.
    const double y = 200 + 150 * static_cast<double>(i);
    EXPECT_DOUBLE_EQ(line->button->y, y);
    EXPECT_DOUBLE_EQ(line->itemIcon->y, y + 25);
    EXPECT_DOUBLE_EQ(line->nameText->y, y + 30);
    EXPECT_DOUBLE_EQ(line->priceText->y, y + 30);
    EXPECT_DOUBLE_EQ(line->priceIcon->y, y + 35);
    EXPECT_DOUBLE_EQ(line->priceIcon->height, 64);
    EXPECT_DOUBLE_EQ(line->priceIcon->x + line->priceIcon->width, line->priceText->x - 10);
    EXPECT_DOUBLE_EQ(line->button->x + line->button->width, 1920 - 48);
  }
  // The leave button's bottom edge is 32 px above 1080.
  EXPECT_DOUBLE_EQ(shop->leaveButton->y + shop->leaveButton->height, 1080 - 32);
}

TEST_F(ShopTest, CursorWalksTheSortedRowsToLeaveAndBack) {
  // Extra Life is sold out, so it is listed fourth.
  Game::data->set("lives", Value(5));
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  ControllerMenuOverlay* menu = shop->menu;
  ASSERT_NE(menu, nullptr);
  // Two steps let the controller menu set up its elements before focus is read.
  h.step(2);
  std::vector<const engine::Object*> expected;
  for (const ShopLine* line : shop->lines) expected.push_back(line->button);
  expected.push_back(shop->leaveButton);
  ASSERT_EQ(expected.size(), 5u);
  // The menu follows the sorted rows, so the sold-out Extra Life is fourth and Leave is fifth.
  ASSERT_EQ(row(*shop, "Extra Life"), shop->lines[3]);

  auto focused = [&] { return menu->elements[static_cast<std::size_t>(menu->focus)].obj; };
  EXPECT_EQ(focused(), expected[0]);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    h.tapKey(engine::Key::DOWN);
    EXPECT_EQ(focused(), expected[i]) << i;
  }
  // DOWN on the last element keeps focus there instead of wrapping; UP then walks back to the
  // first element.
  h.tapKey(engine::Key::DOWN);
  EXPECT_EQ(focused(), expected.back());
  for (std::size_t i = expected.size() - 1; i-- > 0;) {
    h.tapKey(engine::Key::UP);
    EXPECT_EQ(focused(), expected[i]) << i;
  }
}

TEST_F(ShopTest, LeaveClosesTheShopByTheCursor) {
  ShopSubState* shop = open();
  ASSERT_NE(shop, nullptr);
  h.step(2);
  // Four DOWN taps move focus from the first of five elements to Leave, and SPACE activates it,
  // which closes the shop.
  for (int i = 0; i < 4; ++i) h.tapKey(engine::Key::DOWN);
  EXPECT_EQ(shop->menu->elements[static_cast<std::size_t>(shop->menu->focus)].obj, shop->leaveButton);
  h.tapKey(engine::Key::SPACE);
  h.step(2);
  EXPECT_EQ(h.state()->subState(), nullptr);
}

}  // namespace
