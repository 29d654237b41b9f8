#pragma once

#include <memory>

#include "engine/record.hpp"

// The game-wide progress that survives between runs: one record kept in the save slot under "slotOne".
class Game {
 public:
  Game() = delete;

  // The saved record; null until the first load(). After load() it is either the slot's own record (shared,
  // so every change reaches the disk at the next write of the slot) or a new one the slot gets at save().
  static std::shared_ptr<engine::Record> data;

  // Takes the record from the save slot (migrating it), or starts a new one.
  static void load();
  // Brings an older record up to the current version, in place.
  static void migrateData(engine::Record& record);
  // Puts data into the slot and writes the slot; true when written.
  static bool save();
  // A new record: eleven keys in their save order.
  static std::shared_ptr<engine::Record> newRecord();
  // One key of the saved record; null before the first load() or when the key is absent.
  static engine::Value get(const char* key);
  // The saved lives as everything that reads them counts them: a record without a finite number there (an
  // older save, or a damaged one) has the starting START_LIVES, and a huge number is held to LIVES_BOUND
  // either way, so that any health made from it converts to a whole number.
  static double lives();

  static constexpr double START_LIVES = 2.0;
  static constexpr double LIVES_BOUND = 1'000'000.0;

  static constexpr const char* SLOT_KEY = "slotOne";
  static constexpr int VERSION = 2;
};
