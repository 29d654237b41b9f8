/*
 * Tests which upgrades a chest may offer for a given record, how each reward changes the shared
 * Upgrades record or the saved dice count and sets the overlay's text, and how the overlay behaves
 * inside a running level. The reward-list test needs no game state. The fixture tests swap
 * Game::data for a record holding 3 dice and put the old one back afterwards. The overlay test
 * drives a real level through the harness, tapping keys and stepping frames.
 */
#include "play/upgrade_sub_state.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/random.hpp"
#include "engine/record.hpp"
#include "engine/text.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/button.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

using play::UpgradeType;
using List = std::vector<UpgradeType>;

// One-letter aliases keep the expected lists in the case table short enough to read side by side.
constexpr UpgradeType P = UpgradeType::POWER;
constexpr UpgradeType S = UpgradeType::SHAPE;
constexpr UpgradeType C = UpgradeType::CLUSTER;
constexpr UpgradeType L = UpgradeType::LAUNCH;
constexpr UpgradeType D = UpgradeType::DICE;

// Only these four fields decide the reward list, so every other field keeps its default.
play::Upgrades record(int power, bool cluster, bool launch, bool shaped) {
  play::Upgrades u;
  u.power = power;
  u.cluster = cluster;
  u.launch = launch;
  u.shaped = shaped;
  return u;
}

TEST(UpgradeRewardListTest, WhatAChestMayGive) {
  struct Case {
    play::Upgrades upgrades;
    List list;
  };
  // Below power 5 power appears twice, at 5 once, and from 6 not at all. Owning cluster, launch or
  // shape drops C, L or S, and D is always last. For example, record(2, false, true, true) owns
  // launch and shape, which leaves {P, P, C, D}.
  const Case cases[] = {
      {record(1, false, false, false), {P, P, C, L, S, D}},
      {record(4, false, false, false), {P, P, C, L, S, D}},
      {record(5, true, true, true), {P, D}},
      {record(6, true, true, true), {D}},
      {record(9, true, true, true), {D}},
      {record(2, true, false, false), {P, P, L, S, D}},
      {record(2, false, true, true), {P, P, C, D}},
  };
  // The power is streamed so that a failing row can be told apart from the others.
  for (const Case& c : cases)
    EXPECT_EQ(play::UpgradeSubState::rewardList(c.upgrades), c.list) << c.upgrades.power;
}

class UpgradeRewardTest : public ::testing::Test {
 protected:
  // Starting from an integer 3 gives the dice rewards a known base, and TearDown restores whatever
  // record the other tests were using.
  void SetUp() override {
    saved = Game::data;
    Game::data = engine::Record::make({{"dice", engine::Value(3)}});
  }
  void TearDown() override { Game::data = saved; }

  std::shared_ptr<engine::Record> saved;
};

TEST_F(UpgradeRewardTest, EachRewardChangesTheSharedRecordAndSaysSo) {
  struct Case {
    UpgradeType type;
    std::string text;
  };
  const Case cases[] = {
      {P, "Increased Bomb Power!"}, {S, "Shaped Charge!"}, {C, "Cluster Bomb!"}, {L, "Bomb Launcher!"}};
  auto shared = std::make_shared<play::Upgrades>();
  // Whatever the constructor draws is applied too; start from a known record afterwards.
  play::UpgradeSubState overlay(std::make_shared<play::Upgrades>());
  // Swapping the record after construction means the four rewards below start from a default
  // record, not from whatever the constructor drew.
  overlay.upgrade = shared;
  for (const Case& c : cases) {
    overlay.makeUpgrade(c.type);
    EXPECT_EQ(overlay.text, c.text);
  }
  // One power reward from the default record leaves power at 2, and the other three rewards set
  // their flags.
  EXPECT_EQ(shared->power, 2);
  EXPECT_TRUE(shared->shaped && shared->cluster && shared->launch);
  // getUpgrades hands back the very pointer that was assigned, not a copy.
  EXPECT_EQ(overlay.getUpgrades(), shared);
  // A power reward from power 1 still leaves two power entries for the next chest.
  EXPECT_EQ(play::UpgradeSubState::rewardList(record(2, false, false, false))[1], P);
}

TEST_F(UpgradeRewardTest, DiceRewardAddsFiveToTenAndShowsTheNumber) {
  play::UpgradeSubState overlay(std::make_shared<play::Upgrades>());
  std::set<int> seen;
  // The fixed seed makes the 300 draws repeatable, and 300 is enough for all six amounts to show
  // up.
  engine::Random::global().seed(7);
  for (int i = 0; i < 300; ++i) {
    const double before = Game::data->get("dice").toFloat();
    overlay.makeUpgrade(D);
    // The gain is read as the difference between the record's value after and before the reward,
    // since the reward adds to what is already saved.
    const int n = static_cast<int>(Game::data->get("dice").toFloat() - before);
    ASSERT_GE(n, 5);
    ASSERT_LE(n, 10);
    EXPECT_EQ(overlay.text, std::to_string(n) + " Dice!");
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9, 10}));
  // Although the fixture stored dice as an integer, adding the reward leaves a Float in the
  // record.
  EXPECT_EQ(Game::data->get("dice").type(), engine::Value::Type::Float);
}

// A record with power 6 and all three flags can only be given dice, so the count rises from 3 by
// at least 5 and power stays at 6. The overlay also starts with canContinue false.
TEST_F(UpgradeRewardTest, ConstructorAppliesTheRewardAtOnce) {
  auto full = std::make_shared<play::Upgrades>(record(6, true, true, true));
  play::UpgradeSubState overlay(full);
  EXPECT_EQ(overlay.getUpgrades(), full);
  EXPECT_FALSE(overlay.canContinue);
  EXPECT_GE(Game::data->get("dice").toFloat(), 8);
  EXPECT_EQ(full->power, 6);

  auto fresh = std::make_shared<play::Upgrades>();
  play::UpgradeSubState first(fresh);
  // For a fresh record exactly one of two things happens: a field of the record changes, or the
  // text announces dice.
  const bool changed = fresh->power == 2 || fresh->shaped || fresh->cluster || fresh->launch;
  EXPECT_EQ(changed, first.text.find(" Dice!") == std::string::npos) << first.text;
}

// The overlay in a running level: opened by the level, frozen input until the button shows.
TEST(UpgradeOverlayTest, ActionIsIgnoredUntilTheButtonShowsThenCloses) {
  Harness h;
  Game::load();
  h.game().switchState(std::make_unique<play::PlayState>(1, nullptr));
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<play::PlayState>() != nullptr; }, 60));
  auto* level = h.stateAs<play::PlayState>();
  // The level opens its own sub state at first; waiting for it to close keeps the overlay from
  // being stacked on top of it.
  ASSERT_TRUE(h.stepUntil([&] { return level->subState() == nullptr; }, 60));

  level->openSubState(std::make_unique<play::UpgradeSubState>(level->upgrades));
  h.step();
  auto* overlay = dynamic_cast<play::UpgradeSubState*>(level->subState());
  ASSERT_NE(overlay, nullptr);
  auto countButtons = [&] {
    int n = 0;
    for (engine::Basic* m : overlay->members())
      if (dynamic_cast<Button*>(m)) ++n;
    return n;
  };
  // Chest and reward text, no button yet; action does nothing.
  EXPECT_EQ(overlay->members().size(), 2u);
  // Twenty steps after the tap the overlay is still open and has no button, so early input is
  // dropped rather than queued.
  h.tapKey(engine::Key::SPACE);
  h.step(20);
  EXPECT_EQ(level->subState(), overlay);
  EXPECT_FALSE(overlay->canContinue);
  EXPECT_EQ(countButtons(), 0);

  // By fifty steps in, the button has been added and canContinue is set.
  h.step(30);
  EXPECT_TRUE(overlay->canContinue);
  ASSERT_EQ(countButtons(), 1);
  for (engine::Basic* m : overlay->members()) {
    if (auto* b = dynamic_cast<Button*>(m)) {
      // The button's centre is at half of the 1920-wide screen and at 70% of its 1080 height. The
      // text sits at 30% of the height and does not scroll with the camera.
      EXPECT_NEAR(b->x + b->width / 2, 960, 1);
      EXPECT_NEAR(b->y + b->height / 2, 1080 * 0.7, 1);
    } else if (auto* t = dynamic_cast<engine::Text*>(m)) {
      EXPECT_EQ(t->scrollFactor.x, 0);
      EXPECT_NEAR(t->y + t->height / 2, 1080 * 0.3, 1);
    } else if (auto* s = dynamic_cast<engine::Sprite*>(m)) {
      EXPECT_EQ(s->x, 896);
      EXPECT_EQ(s->y, 476);
      // Once the button shows, the chest sprite stands at 896, 476 on animation frame 1.
      EXPECT_EQ(s->animation.frameIndex(), 1);
    }
  }
  // With the button shown, a single tap closes the overlay within three steps.
  h.tapKey(engine::Key::SPACE);
  h.step(3);
  EXPECT_EQ(level->subState(), nullptr);
}

}  // namespace
