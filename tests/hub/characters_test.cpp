/*
 * Tests the hub's three characters: Lirrel, Tavren and Shoon. CharacterTest tests them on a bare
 * engine state with a loose character group, and HubCharactersTest tests them inside a real
 * HubState. CharacterTest gives each test a fresh Game::data record and a LevelGroups that points
 * at the live state and group. The characters read and write their talk counters in that record,
 * and add their callouts to that group. Talks are checked either through getChat directly, or by
 * calling interact and stepping once so that the opened ChatSubState can be seen. The hub tests
 * step until the switched-in hub is current, then check placement, the new-game greeting and the
 * action key beside Tavren.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat_sub_state.hpp"
#include "chat/talk_line.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/keyboard.hpp"
#include "engine/state.hpp"
#include "hub/hub_state.hpp"
#include "hub/lirrel.hpp"
#include "hub/shoon.hpp"
#include "hub/shop_sub_state.hpp"
#include "hub/tavren.hpp"
#include "play/callout.hpp"
#include "play/hub_context.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

using chat::Character;
using engine::Value;
using play::HubContext;

// A value for a record key; no value: the key is absent.
using Entry = std::optional<Value>;

// A present entry is stored and an absent one removes the key, so the "absent" cases test a record
// without the key, which differs from a stored null Value.
void put(const char* key, const Entry& entry) {
  if (entry)
    Game::data->set(key, *entry);
  else
    Game::data->remove(key);
}

// The characters on a bare screen with a character group, no hub around them.
class CharacterTest : public ::testing::Test {
 protected:
  // Steps twice so the bare state is in place, and only then replaces the record, so every test
  // starts from a new record's counters.
  void SetUp() override {
    h.game().switchState(std::make_unique<engine::State>());
    h.step(2);
    Game::data = Game::newRecord();
    groups.state = h.state();
    groups.character = &characters;
  }

  // A talk opened by interact shows up only after one more step. The result is null when no
  // sub-state is open or the open one is not a chat.
  chat::ChatSubState* openedTalk() {
    h.step();
    return dynamic_cast<chat::ChatSubState*>(h.state()->subState());
  }

  Harness h;
  // Callouts and characters made by the tests are added to this group. The group is updated only
  // when a test calls update on it.
  engine::Group characters;
  play::LevelGroups groups;
};

// Only a numeric zero gives the 11-line greeting, whether whole or float. An absent key, null, the
// text "0", false, minus one and one all give the 6-line talk that Pobi opens.
TEST_F(CharacterTest, LirrelGreetsOnlyAtZero) {
  struct Case {
    const char* what;
    Entry counter;
    bool greeting;
  };
  const std::vector<Case> cases = {
      {"whole zero", Value(0), true},  {"float zero", Value(0.0), true}, {"one", Value(1.0), false},
      {"absent", std::nullopt, false}, {"null", Value(), false},         {"text zero", Value("0"), false},
      {"negative", Value(-1), false},  {"false", Value(false), false},
  };
  hub::Lirrel lirrel(groups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("lirrelTalk", c.counter);
    const chat::Talk talk = lirrel.getChat();
    if (c.greeting) {
      ASSERT_EQ(talk.size(), 11u);
      EXPECT_EQ(talk[0].who, Character::LIRREL);
      EXPECT_EQ(talk[0].what, "oh, did i wake you up?");
      EXPECT_EQ(talk[10].what, "Thanks Pobi.");
    } else {
      ASSERT_EQ(talk.size(), 6u);
      EXPECT_EQ(talk[0].who, Character::POBI);
      EXPECT_EQ(talk[1].what, "Its just east of here.");
      EXPECT_EQ(talk[5].what, "OK");
    }
    // Neither talk has a third speaker, and no line carries a show value.
    for (const chat::TalkLine& line : talk) {
      EXPECT_TRUE(line.who == Character::POBI || line.who == Character::LIRREL);
      EXPECT_FALSE(line.show.has_value());
    }
  }
}

// The cases show the choice order. A zero tavrenTalk gives talk 1 whatever the other keys hold.
// Otherwise a zero attempts gives talk 2, a zero velkaTalk gives talk 3, and anything else gives
// talk 4. An absent key is never taken for zero: for example, "all absent" falls through to talk
// 4.
TEST_F(CharacterTest, TavrenChoosesByHerCounterReturnsAndVelka) {
  struct Case {
    const char* what;
    Entry tavrenTalk, attempts, velkaTalk;
    int talk;  // 1 to 4
  };
  const std::vector<Case> cases = {
      {"first meeting", Value(0), Value(0), Value(0), 1},
      {"first meeting after returns", Value(0.0), Value(4.0), Value(2.0), 1},
      {"before a return", Value(1.0), Value(0), Value(0), 2},
      {"before a return, velka talked", Value(3.0), Value(0.0), Value(1.0), 2},
      {"after a return", Value(2.0), Value(1.0), Value(0), 3},
      {"after velka", Value(2.0), Value(1.0), Value(1.0), 4},
      {"absent counter passes on", std::nullopt, Value(0), Value(0), 2},
      {"absent attempts pass on", Value(1), std::nullopt, Value(0), 3},
      {"absent velka counter", Value(1), Value(2), std::nullopt, 4},
      {"all absent", std::nullopt, std::nullopt, std::nullopt, 4},
      {"null counter", Value(), Value(0), Value(0), 2},
  };
  // For each talk, its line count and a line that tells it apart, indexed by the talk number minus
  // one.
  const std::vector<std::pair<std::size_t, std::string>> signature = {
      {13, "Hello!"}, {4, "Are you sure its safe?"}, {10, "What happened?"}, {7, "Where is Velka?"}};
  hub::Tavren tavren(groups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("tavrenTalk", c.tavrenTalk);
    put("attempts", c.attempts);
    put("velkaTalk", c.velkaTalk);
    const chat::Talk talk = tavren.getChat();
    // Talk numbers 1 to 4 map to indexes 0 to 3. For example, "after a return" is talk 3, which
    // expects 10 lines with "What happened?".
    const auto& [size, line] = signature[static_cast<std::size_t>(c.talk - 1)];
    ASSERT_EQ(talk.size(), size);
    // Talk 1 opens with "Hello!"; the others are told apart by their third line or their opening.
    const bool found = talk[0].what == line || talk[2].what == line;
    EXPECT_TRUE(found) << talk[0].what;
    for (const chat::TalkLine& l : talk) EXPECT_TRUE(l.who == Character::POBI || l.who == Character::TAVREN);
  }
}

// Interacting stores the counter one higher and as a float, with an absent key counted as zero.
// For example, "tavren from two" turns a whole 2 into 3.0.
TEST_F(CharacterTest, EveryTalkRaisesItsCounterAsAFloat) {
  struct Case {
    const char* what;
    const char* key;
    Entry before;
    double after;
    std::function<void(play::LevelGroups&)> talk;
  };
  // Each call builds a fresh character on the shared groups, so each case adds another callout to
  // the character group.
  const auto lirrel = [](play::LevelGroups& g) { hub::Lirrel(g).interact(); };
  const auto tavren = [](play::LevelGroups& g) { hub::Tavren(g).interact(); };
  const std::vector<Case> cases = {
      {"lirrel from zero", "lirrelTalk", Value(0), 1.0, lirrel},
      {"lirrel absent", "lirrelTalk", std::nullopt, 1.0, lirrel},
      {"lirrel from four", "lirrelTalk", Value(4.0), 5.0, lirrel},
      {"tavren from zero", "tavrenTalk", Value(0), 1.0, tavren},
      {"tavren absent", "tavrenTalk", std::nullopt, 1.0, tavren},
      {"tavren from two", "tavrenTalk", Value(2), 3.0, tavren},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(c.key, c.before);
    c.talk(groups);
    // The counter is read before any step, so it is raised when the interaction happens, not when
    // the talk ends.
    const Value after = Game::data->get(c.key);
    EXPECT_TRUE(after.isFloat());
    EXPECT_DOUBLE_EQ(after.toFloat(), c.after);
    // The talk opens over the screen with no completion of its own.
    chat::ChatSubState* talk = openedTalk();
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->lines.empty());
    // Closes the talk and steps so that the next case starts with no sub-state open.
    h.state()->closeSubState();
    h.step();
  }
}

// Lirrel reads the counter before raising it. From 0, the first interact gives the 11-line
// greeting and leaves 1.0, and the second sees 1.0 and gives 6 lines.
TEST_F(CharacterTest, TheCounterBeforeTheTalkDecidesIt) {
  Game::data->set("lirrelTalk", Value(0));
  hub::Lirrel lirrel(groups);
  lirrel.interact();
  chat::ChatSubState* first = openedTalk();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lines.size(), 11u);
  h.state()->closeSubState();
  h.step();
  lirrel.interact();
  chat::ChatSubState* second = openedTalk();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->lines.size(), 6u);
}

// The first interact raises shoonTalk to 1.0 and opens an 8-line introduction. Closing that talk
// sets requestOpenShop. The next update of the character group clears the flag, and the step after
// that opens the ShopSubState.
TEST_F(CharacterTest, ShoonIntroducesOnceThenTheShopOpensAtOnce) {
  hub::Shoon* shoon = characters.make<hub::Shoon>(groups);
  EXPECT_FALSE(shoon->requestOpenShop);

  // First talk: the introduction, counted before it ends.
  shoon->interact();
  EXPECT_TRUE(Game::data->get("shoonTalk").isFloat());
  EXPECT_DOUBLE_EQ(Game::data->get("shoonTalk").asFloat(), 1.0);
  chat::ChatSubState* talk = openedTalk();
  ASSERT_NE(talk, nullptr);
  ASSERT_EQ(talk->lines.size(), 8u);
  EXPECT_EQ(talk->lines[7].who, Character::SHOON);
  // "I Forgor " and the skull, four bytes in UTF-8 (two UTF-16 units: eleven in all).
  EXPECT_EQ(talk->lines[7].what, "I Forgor \xF0\x9F\x92\x80");
  EXPECT_FALSE(shoon->requestOpenShop);

  // The talk's completion asks for the shop; the screen is frozen until the talk is gone.
  talk->close();
  h.step();
  EXPECT_EQ(h.state()->subState(), nullptr);
  EXPECT_TRUE(shoon->requestOpenShop);
  // On the bare screen the character updates only when its group does.
  characters.update(engine::Game::STEP);
  EXPECT_FALSE(shoon->requestOpenShop);
  h.step();
  EXPECT_NE(dynamic_cast<hub::ShopSubState*>(h.state()->subState()), nullptr);
  h.state()->closeSubState();
  h.step();

  // Every later talk goes straight to the shop, counter untouched.
  shoon->interact();
  EXPECT_TRUE(shoon->requestOpenShop);
  EXPECT_DOUBLE_EQ(Game::data->get("shoonTalk").asFloat(), 1.0);
  // A step alone opens nothing, because the shop waits for the group to update.
  h.step();
  EXPECT_EQ(h.state()->subState(), nullptr);
  characters.update(engine::Game::STEP);
  h.step();
  EXPECT_NE(dynamic_cast<hub::ShopSubState*>(h.state()->subState()), nullptr);
}

// With no shoonTalk key, interact neither creates the key nor opens the introduction. The shop
// opens after the usual update and step.
TEST_F(CharacterTest, ShoonWithoutACounterNeverIntroduces) {
  Game::data->remove("shoonTalk");
  hub::Shoon* shoon = characters.make<hub::Shoon>(groups);
  shoon->interact();
  EXPECT_FALSE(Game::data->has("shoonTalk"));
  characters.update(engine::Game::STEP);
  h.step();
  EXPECT_NE(dynamic_cast<hub::ShopSubState*>(h.state()->subState()), nullptr);
}

// The three characters differ in frame size and drawing offset, but all share a 64 by 64 hitbox
// and are immovable.
TEST_F(CharacterTest, LooksAndHitboxes) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<play::InteractiveSprite>(play::LevelGroups&)> make;
    int frameW, frameH;
    double offX, offY;
  };
  const std::vector<Case> cases = {
      {"lirrel", [](play::LevelGroups& g) { return std::make_unique<hub::Lirrel>(g); }, 76, 78, 6, 14},
      {"tavren", [](play::LevelGroups& g) { return std::make_unique<hub::Tavren>(g); }, 88, 99, 12, 35},
      {"shoon", [](play::LevelGroups& g) { return std::make_unique<hub::Shoon>(g); }, 76, 78, 6, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counting first shows that making a character adds exactly one member, its callout. The
    // character itself stays owned by the unique_ptr and is not added to the group.
    const std::size_t before = characters.length();
    auto character = c.make(groups);
    // The callout went into the character group first.
    ASSERT_EQ(characters.length(), before + 1);
    EXPECT_NE(dynamic_cast<play::Callout*>(characters.members().back()), nullptr);
    EXPECT_EQ(character->frameWidth, c.frameW);
    EXPECT_EQ(character->frameHeight, c.frameH);
    EXPECT_DOUBLE_EQ(character->width, 64);
    EXPECT_DOUBLE_EQ(character->height, 64);
    EXPECT_DOUBLE_EQ(character->offset.x, c.offX);
    EXPECT_DOUBLE_EQ(character->offset.y, c.offY);
    EXPECT_TRUE(character->immovable);
  }
}

// The characters in the real hub.
class HubCharactersTest : public ::testing::Test {
 protected:
  // The hub tests start from Game::load, not from a fresh record. After it, lirrelTalk reads as
  // 0.0 in the respawn test.
  void SetUp() override { Game::load(); }

  // Steps up to 60 frames until the hub is the current state, and returns null if it never becomes
  // current, so callers assert on the result.
  hub::HubState* enter(HubContext context) {
    auto made = std::make_unique<hub::HubState>(context);
    hub::HubState* hub = made.get();
    h.game().switchState(std::move(made));
    return h.stepUntil([&] { return h.state() == hub; }, 60) ? hub : nullptr;
  }

  Harness h;
};

// After create, the group holds seven members: Pobi first, then each callout directly before its
// character, in the order Shoon, Lirrel, Tavren.
TEST_F(HubCharactersTest, CreateAddsCalloutsBeforeTheirCharacters) {
  // Created by hand: the first update would sort the group by y.
  auto owned = std::make_unique<hub::HubState>(HubContext::NEW_GAME);
  hub::HubState* hub = owned.get();
  hub->create();
  const auto& m = hub->characterGroup->members();
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0], hub->pobi);
  EXPECT_NE(dynamic_cast<play::Callout*>(m[1]), nullptr);
  EXPECT_NE(dynamic_cast<hub::Shoon*>(m[2]), nullptr);
  EXPECT_NE(dynamic_cast<play::Callout*>(m[3]), nullptr);
  EXPECT_EQ(m[4], hub->lirrel);
  EXPECT_NE(dynamic_cast<play::Callout*>(m[5]), nullptr);
  EXPECT_NE(dynamic_cast<hub::Tavren*>(m[6]), nullptr);
  const auto* shoon = dynamic_cast<hub::Shoon*>(m[2]);
  const auto* tavren = dynamic_cast<hub::Tavren*>(m[6]);
  EXPECT_DOUBLE_EQ(shoon->x, 1728);
  EXPECT_DOUBLE_EQ(shoon->y, 576);
  EXPECT_DOUBLE_EQ(hub->lirrel->x, 448);
  EXPECT_DOUBLE_EQ(hub->lirrel->y, 384);
  // In cells of 64, Tavren at (2432, 512) is cell (38, 8), just above the cell where the action
  // test parks Pobi.
  EXPECT_DOUBLE_EQ(tavren->x, 2432);
  EXPECT_DOUBLE_EQ(tavren->y, 512);
  // The characters hold the record with the player in it.
  EXPECT_EQ(hub->lirrel->groups.pobi, hub->pobi);
  EXPECT_EQ(hub->pobi->groups.pobi, nullptr);
  EXPECT_TRUE(hub->pobi->groups.enemyGroup == nullptr);
  EXPECT_EQ(hub->pobi->groups.tileData, &hub::HubState::tileData);
  h.game().camera().reset();
}

// The counter holds 7.0, yet the new-game greeting still opens with 11 lines and leaves 1.0. So on
// a new game the stored 7.0 is not what decides the talk.
TEST_F(HubCharactersTest, NewGameOpensTheGreetingWhenTheFadeInEnds) {
  Game::data->set("lirrelTalk", Value(7.0));
  hub::HubState* hub = enter(HubContext::NEW_GAME);
  ASSERT_NE(hub, nullptr);
  // Still fading in: nothing said yet.
  EXPECT_DOUBLE_EQ(Game::data->get("lirrelTalk").toFloat(), 7.0);
  chat::ChatSubState* talk = nullptr;
  ASSERT_TRUE(h.stepUntil(
      [&] {
        talk = dynamic_cast<chat::ChatSubState*>(hub->subState());
        return talk != nullptr;
      },
      60));
  EXPECT_EQ(talk->lines.size(), 11u);
  EXPECT_DOUBLE_EQ(Game::data->get("lirrelTalk").toFloat(), 1.0);
}

// With transIn cleared, the greeting is already open when the hub first becomes current.
TEST_F(HubCharactersTest, WithoutAFadeInTheGreetingOpensAtOnce) {
  auto made = std::make_unique<hub::HubState>(HubContext::NEW_GAME);
  made->transIn.reset();
  hub::HubState* hub = made.get();
  h.game().switchState(std::move(made));
  ASSERT_TRUE(h.stepUntil([&] { return h.state() == hub; }, 60));
  auto* talk = dynamic_cast<chat::ChatSubState*>(hub->subState());
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->lines.size(), 11u);
  EXPECT_DOUBLE_EQ(Game::data->get("lirrelTalk").toFloat(), 1.0);
}

// Through 120 steps after a respawn, no sub-state opens and lirrelTalk stays at 0.0.
TEST_F(HubCharactersTest, RespawnOpensNoTalkByItself) {
  hub::HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  h.step(120);
  EXPECT_EQ(hub->subState(), nullptr);
  EXPECT_DOUBLE_EQ(Game::data->get("lirrelTalk").toFloat(), 0.0);
}

// Waiting for velocity to reach zero makes sure each one-cell move has finished before the next
// key. At (38, 9), SPACE opens Tavren's 13-line first talk, because tavrenTalk is 0. No bomb is
// placed, and tavrenTalk is raised to 1.0.
TEST_F(HubCharactersTest, ActionBesideTavrenTalksInsteadOfDroppingABomb) {
  hub::HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(h.stepUntil([&] { return hub->subState() == nullptr; }, 60));
  // From (37, 10): one cell up and one right ends right below her at (38, 9).
  h.tapKey(engine::Key::UP);
  ASSERT_TRUE(h.stepUntil([&] { return hub->pobi->cellY == 9 && hub->pobi->velocity.y == 0; }, 60));
  h.tapKey(engine::Key::RIGHT);
  ASSERT_TRUE(h.stepUntil([&] { return hub->pobi->cellX == 38 && hub->pobi->velocity.x == 0; }, 60));
  h.step(2);
  h.tapKey(engine::Key::SPACE);
  auto* talk = dynamic_cast<chat::ChatSubState*>(hub->subState());
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->lines.size(), 13u);
  EXPECT_EQ(hub->bombGroup->countLiving(), 0);
  EXPECT_DOUBLE_EQ(Game::data->get("tavrenTalk").toFloat(), 1.0);
}

}  // namespace
