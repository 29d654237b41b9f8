/*
 * Tile rules for the hub map: only the breakable rock index has a strength, and any damage turns a
 * tile into index 0.
 */
#include "hub/hub_tile_data.hpp"

#include <vector>

#include "engine/random.hpp"

namespace hub {

std::optional<int> HubTileData::getStrength(int index) const {
  if (index == BREAKABLE) return 1;
  return std::nullopt;
}

// Neither the tile hit nor the damage dealt matters here: the result is always index 0.
int HubTileData::getNewIndexForDamage(int /*index*/, int /*damage*/) const {
  return 0;
}

bool HubTileData::isDice(int /*index*/) const {
  return false;
}

std::string HubTileData::getStepSound(int index) const {
  static const std::vector<std::string> plain = {"assets/sounds/step_1.wav", "assets/sounds/step_2.wav",
                                                 "assets/sounds/step_3.wav", "assets/sounds/step_4.wav",
                                                 "assets/sounds/step_5.wav"};
  static const std::vector<std::string> forest = {
      "assets/sounds/step_forest_1.wav", "assets/sounds/step_forest_2.wav", "assets/sounds/step_forest_3.wav",
      "assets/sounds/step_forest_4.wav", "assets/sounds/step_forest_5.wav"};
  // The boards index picks from the plain steps. Every other index picks from the forest steps,
  // whether or not it is a blocking tile.
  return engine::Random::global().pick(index == BOARDS ? plain : forest);
}

}  // namespace hub
