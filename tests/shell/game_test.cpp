/*
 * Checks the game's record and how it reaches the save slot: the keys, values and order of a new
 * record, how migrateData upgrades records whose version is below 2, and how load, save and
 * SaveSlot::flushAll carry Game::data to and from the slot's file. After loading a stored record,
 * Game::data is the same object as the slot's "slotOne" entry. A new record is attached only at
 * its first save. Edits made to Game::data after that are what an exit flush writes.
 */
#include "shell/game.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/save_slot.hpp"
#include "engine/save_test_support.hpp"

using engine::Record;
using engine::SaveSlot;
using engine::Value;

namespace {

using Keys = std::vector<std::string>;

TEST(GameRecordTest, NewRecordHasElevenKeysInSaveOrder) {
  auto r = Game::newRecord();
  // The expected order is the order the keys have on disk, so moving a key here changes the saved
  // bytes.
  EXPECT_EQ(r->keys(), (Keys{"speed", "compass", "tavrenTalk", "shoonTalk", "lirrelTalk", "velkaTalk", "dice",
                             "ring", "attempts", "lives", "version"}));
  EXPECT_TRUE(r->get("speed").isFloat());
  EXPECT_EQ(r->get("speed").asFloat(), 1.0);
  EXPECT_EQ(r->get("compass").asBool(), false);
  EXPECT_EQ(r->get("ring").asBool(), false);
  for (const char* key : {"tavrenTalk", "shoonTalk", "lirrelTalk", "velkaTalk", "dice", "attempts"}) {
    EXPECT_TRUE(r->get(key).isInt()) << key;
    EXPECT_TRUE(r->get(key).equalsZero()) << key;
  }
  EXPECT_EQ(r->get("lives").asInt(), 2);
  // Ties the stored 2 to the constant, so the two cannot drift apart without this failing.
  EXPECT_EQ(r->get("lives").toFloat(), Game::START_LIVES);
  EXPECT_EQ(r->get("version").asInt(), 2);
  EXPECT_FALSE(r->has("ringGiven"));
  // These are pointers, so two calls must give two distinct objects; an edit to one new record can
  // never show up in another.
  EXPECT_NE(Game::newRecord(), r);  // a fresh object each time
}

struct MigrateCase {
  const char* name;
  Value version;  // null Value with `absent` set means no key at all
  bool absent;
  bool migrates;
};

TEST(GameRecordTest, MigrateData) {
  // Any version below 2 after numeric reading migrates: 1.9 is below 2, true reads as 1, the text
  // "3" reads as 0, and absent or null count too. 2.0 and 7 do not.
  const std::vector<MigrateCase> cases = {
      {"version 1", Value(1), false, true},
      {"absent", Value(), true, true},
      {"null", Value(), false, true},
      {"float 1.9", Value(1.9), false, true},
      {"true counts as 1", Value(true), false, true},
      {"text counts as 0", Value("3"), false, true},
      {"version 2", Value(2), false, false},
      {"float 2", Value(2.0), false, false},
      {"version 7", Value(7), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    r.set("attempts", Value(5));
    r.set("tavrenTalk", Value(3.0));
    r.set("dice", Value(40.0));
    r.set("lives", Value(4));
    if (!c.absent) r.set("version", c.version);
    Game::migrateData(r);

    // In every case, even version 7, the version ends as the integer 2.
    EXPECT_TRUE(r.get("version").isInt());
    EXPECT_EQ(r.get("version").toInt(), 2);
    // Dice and lives are kept whether or not the record migrates.
    EXPECT_EQ(r.get("dice").toFloat(), 40.0);
    EXPECT_EQ(r.get("lives").toInt(), 4);
    // Migration adds ringGiven as false and zeroes attempts and tavrenTalk. Dice, lives and
    // version are the only keys whose handling does not depend on the case.
    if (c.migrates) {
      EXPECT_TRUE(r.has("ringGiven"));
      EXPECT_EQ(r.get("ringGiven").isBool() && !r.get("ringGiven").asBool(), true);
      EXPECT_TRUE(r.get("attempts").equalsZero());
      EXPECT_TRUE(r.get("tavrenTalk").equalsZero());
    } else {
      EXPECT_FALSE(r.has("ringGiven"));
      EXPECT_EQ(r.get("attempts").toInt(), 5);
      EXPECT_EQ(r.get("tavrenTalk").toFloat(), 3.0);
    }
  }
}

TEST(GameRecordTest, MigrationAddsKeysInOrderBeforeTheMadeKeys) {
  auto r = Game::newRecord();
  r->remove("version");
  Game::migrateData(*r);
  // In a record from newRecord the keys migration adds come first, ahead of the keys it was made
  // with.
  EXPECT_EQ(r->keys(), (Keys{"ringGiven", "version", "speed", "compass", "tavrenTalk", "shoonTalk",
                             "lirrelTalk", "velkaTalk", "dice", "ring", "attempts", "lives"}));
  Record old;
  old.set("dice", Value(1));
  Game::migrateData(old);
  // In a plain Record they follow the existing key, in the order they are added.
  EXPECT_EQ(old.keys(), (Keys{"dice", "ringGiven", "attempts", "tavrenTalk", "version"}));
}

class GameSaveTest : public SaveStorageTest {
 protected:
  void SetUp() override {
    SaveStorageTest::SetUp();
    // Game::data is static and outlives a test, so it is cleared on both sides to keep one test's
    // record out of the next.
    Game::data.reset();
  }
  void TearDown() override {
    Game::data.reset();
    SaveStorageTest::TearDown();
  }
};

TEST_F(GameSaveTest, FirstStartMakesANewRecordAndSavesIt) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  Game::load();
  ASSERT_TRUE(Game::data);
  EXPECT_TRUE(Game::data->get("attempts").equalsZero());
  EXPECT_FALSE(SaveSlot::game().data()->has("slotOne"));  // not attached until the first save

  // Quit before any save (no exit write) and the exit write alike leave no file behind.
  SaveSlot::flushAll();
  // With no save yet, the record is not in the slot, so the flush has nothing to write.
  EXPECT_EQ(saveFileCount(), 0u);

  // The hub's first entry counts an attempt, then saves.
  Game::data->set("attempts", Value(Game::data->get("attempts").toFloat() + 1));
  EXPECT_TRUE(Game::save());
  const auto text = readFile(gameFile());
  ASSERT_TRUE(text);
  // The nine bytes "attemptsz" become the ten bytes "attemptsi1", so the new-game file is 141
  // bytes and this one is 142.
  EXPECT_EQ(text->size(), 142u);
  EXPECT_EQ(
      *text,
      std::string(NEW_GAME_FILE).replace(std::string(NEW_GAME_FILE).find("attemptsz"), 9, "attemptsi1"));
  EXPECT_EQ(SaveSlot::game().data()->get("slotOne").asRecord(), Game::data);
}

TEST_F(GameSaveTest, NewRecordIsWrittenAsTheKnownFile) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  Game::load();
  EXPECT_TRUE(Game::save());
  EXPECT_EQ(readFile(gameFile()), NEW_GAME_FILE);
}

TEST_F(GameSaveTest, OldRecordIsMigratedOnLoad) {
  writeFile(gameFile(), "oy7:slotOneoy4:dicei12gg");
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  Game::load();
  ASSERT_TRUE(Game::data);
  EXPECT_EQ(Game::data, SaveSlot::game().data()->get("slotOne").asRecord());
  EXPECT_EQ(Game::data->keys(), (Keys{"dice", "ringGiven", "attempts", "tavrenTalk", "version"}));
  EXPECT_EQ(Game::data->get("dice").asInt(), 12);
  EXPECT_FALSE(Game::data->get("ringGiven").toBool());
  EXPECT_TRUE(Game::data->get("attempts").equalsZero());
  EXPECT_TRUE(Game::data->get("tavrenTalk").equalsZero());
  EXPECT_EQ(Game::data->get("version").asInt(), 2);
}

TEST_F(GameSaveTest, UnreadableFileGivesANewRecordAndIsOverwrittenAtSave) {
  for (const char* text : {"garbage", ""}) {
    SCOPED_TRACE(text);
    SaveSlot::reset();
    writeFile(gameFile(), text);
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    Game::load();
    EXPECT_EQ(Game::data->keys().size(), 11u);
    // Loading leaves an unreadable file untouched, the empty one included; only the save replaces
    // it.
    EXPECT_EQ(readFile(gameFile()), text);
    EXPECT_TRUE(Game::save());
    EXPECT_EQ(readFile(gameFile()), NEW_GAME_FILE);
  }
}

TEST_F(GameSaveTest, ASavedGameThatIsNoRecordGivesANewGameAndIsKeptAside) {
  const std::string kept = gameFile().string() + SaveSlot::UNREADABLE_SUFFIX;
  const struct {
    const char* text;
    bool keptAside;
  } cases[] = {
      {"oy7:slotOnei5g", true},
      {"oy7:slotOney4:textg", true},
      {"oy7:slotOneng", true},
      // No saved game at all: nothing is lost by writing one beside what is there.
      {"oy4:mutetg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SaveSlot::reset();
    std::filesystem::remove(kept);
    writeFile(gameFile(), c.text);
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    Game::load();
    EXPECT_EQ(Game::data->keys().size(), 11u);
    EXPECT_TRUE(Game::save());
    // The new record's bytes, minus their first two characters, must appear inside the file even
    // when another key such as "mute" comes before the slot.
    EXPECT_NE(readFile(gameFile())->find(NEW_GAME_FILE + 2), std::string::npos) << *readFile(gameFile());
    // Only a slot value that is not a record is kept aside; a file with no slot at all is written
    // beside, not moved.
    EXPECT_EQ(readFile(kept), c.keptAside ? std::optional<std::string>(c.text) : std::nullopt);
  }
}

TEST_F(GameSaveTest, ProgressSinceLoadReachesTheDiskAtExit) {
  writeFile(gameFile(), NEW_GAME_FILE);
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  Game::load();
  EXPECT_EQ(Game::data->get("version").asInt(), 2);
  // Picking up dice in a run, then closing the window.
  for (int i = 0; i < 3; ++i) Game::data->set("dice", Value(Game::data->get("dice").toFloat() + 1));
  SaveSlot::flushAll();
  const auto text = readFile(gameFile());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("y4:dicei3"), std::string::npos) << *text;
}

struct NumberFormCase {
  Value value;
  const char* text;
};

TEST_F(GameSaveTest, NumbersInTheSavedRecord) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  const std::vector<std::pair<const char*, NumberFormCase>> cases = {
      {"speed", {Value(1.5), "y5:speedd1.5"}}, {"dice", {Value(300.0), "y4:diced300"}},
      {"dice", {Value(300), "y4:dicei300"}},   {"dice", {Value(255.0), "y4:dicei255"}},
      {"dice", {Value(255), "y4:dicei255"}},
  };
  for (const auto& [key, c] : cases) {
    SCOPED_TRACE(c.text);
    // Reloads each round from the file the previous round saved, so each case starts from the
    // saved record.
    Game::load();
    Game::data->set(key, c.value);
    ASSERT_TRUE(Game::save());
    const auto text = readFile(gameFile());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(c.text), std::string::npos) << *text;
  }
  // A key set on the slot's root record, not on Game::data, is written after the slot, with its
  // space escaped as %20.
  SaveSlot::game().data()->set("my key", Value(true));
  ASSERT_TRUE(Game::save());
  EXPECT_TRUE(readFile(gameFile())->ends_with("gy8:my%20keytg")) << *readFile(gameFile());
}

TEST_F(GameSaveTest, SaveWithoutABoundSlotFails) {
  // Without a bound slot, load still gives a full new record, but save returns false and leaves no
  // file.
  Game::load();  // no slot bound: a new record
  ASSERT_TRUE(Game::data);
  EXPECT_EQ(Game::data->keys().size(), 11u);
  EXPECT_FALSE(Game::save());
  EXPECT_EQ(saveFileCount(), 0u);
}

// A slot value that is the integer 5 gives a new record, and the whole file is then exactly the
// new-game bytes.
TEST_F(GameSaveTest, SlotOneThatIsNotARecordGivesANewRecord) {
  writeFile(gameFile(), "oy7:slotOnei5g");
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  Game::load();
  EXPECT_EQ(Game::data->keys().size(), 11u);
  EXPECT_TRUE(Game::save());
  EXPECT_EQ(readFile(gameFile()), NEW_GAME_FILE);
}

}  // namespace
