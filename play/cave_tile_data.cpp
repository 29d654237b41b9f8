/*
 * Answers tile queries for the cave. Strengths come from the tileStrengh table, damage maps a tile
 * to the hard rock stage that matches its leftover strength, and each step picks one of five
 * sounds at random.
 */
#include "play/cave_tile_data.hpp"

#include <vector>

#include "engine/random.hpp"

namespace play {

namespace {
int strengthOf(int index) {
  if (index < 0 || index >= static_cast<int>(CaveTileData::tileStrengh.size())) return 0;
  return CaveTileData::tileStrengh[static_cast<std::size_t>(index)];
}
}  // namespace

std::optional<int> CaveTileData::getStrength(int index) const {
  return strengthOf(index);
}

int CaveTileData::getNewIndexForDamage(int index, int damage) const {
  // Example: hard rock at index 2 has strength 4. Damage 2 leaves 2, giving index 4. Damage 4 or
  // more gives floor, index 0.
  const int left = strengthOf(index) - damage;
  // Whatever survives shows as the hard rock stage with that much strength left.
  return left > 0 ? 6 - left : 0;
}

bool CaveTileData::isDice(int index) const {
  return index == DICE_ROCK;
}

std::string CaveTileData::getStepSound(int /*index*/) const {
  static const std::vector<std::string> steps = {"assets/sounds/step_1.wav", "assets/sounds/step_2.wav",
                                                 "assets/sounds/step_3.wav", "assets/sounds/step_4.wav",
                                                 "assets/sounds/step_5.wav"};
  return engine::Random::global().pick(steps);
}

}  // namespace play
