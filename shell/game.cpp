#include "shell/game.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/save_slot.hpp"

using engine::Record;
using engine::Value;

std::shared_ptr<Record> Game::data;

std::shared_ptr<Record> Game::newRecord() {
  return Record::make({
      {"speed", Value(1.0)},
      {"compass", Value(false)},
      {"tavrenTalk", Value(0)},
      {"shoonTalk", Value(0)},
      {"lirrelTalk", Value(0)},
      {"velkaTalk", Value(0)},
      {"dice", Value(0)},
      {"ring", Value(false)},
      {"attempts", Value(0)},
      // A whole number, as the save has always held it ("i2").
      {"lives", Value(static_cast<std::int32_t>(START_LIVES))},
      {"version", Value(VERSION)},
  });
}

void Game::load() {
  engine::SaveSlot& slot = engine::SaveSlot::game();
  const auto slotData = slot.data();
  // Anything but a record under the key (only a damaged file has that) is treated as no save, and the
  // file is kept aside before the new game is written over it.
  auto stored = slotData ? slotData->get(SLOT_KEY).asRecord() : nullptr;
  if (stored) {
    data = std::move(stored);
    migrateData(*data);
  } else {
    if (slotData && slotData->has(SLOT_KEY)) slot.keepAsideBeforeWrite();
    data = newRecord();
  }
}

Value Game::get(const char* key) {
  return data ? data->get(key) : Value();
}

double Game::lives() {
  const Value saved = get("lives");
  if (!saved.isNumber() || !std::isfinite(saved.toFloat())) return START_LIVES;
  return std::clamp(saved.toFloat(), -LIVES_BOUND, LIVES_BOUND);
}

void Game::migrateData(Record& record) {
  const Value version = record.get("version");
  if (version.isNull() || version.toFloat() < VERSION) {
    // Older records replay the opening and forget the entrance talks.
    record.set("ringGiven", Value(false));
    record.set("attempts", Value(0));
    record.set("tavrenTalk", Value(0));
  }
  record.set("version", Value(VERSION));
}

bool Game::save() {
  engine::SaveSlot& slot = engine::SaveSlot::game();
  if (const auto slotData = slot.data()) slotData->set(SLOT_KEY, Value(data));
  return slot.flush();
}
