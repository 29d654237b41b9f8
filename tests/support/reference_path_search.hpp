#pragma once

// A deliberately plain grid search, written straight from the rules with no
// shortcuts: the excluded cells are a list searched from the front, every
// occupant is looked at for every cell offered, and an unreachable end floods
// everything. The game's searches must give exactly its answers.

#include <optional>
#include <vector>

#include "engine/path_simplifier.hpp"
#include "engine/tilemap.hpp"
#include "engine/types.hpp"

namespace reference {

struct Occupants {
  struct Actor {
    int x = 0;
    int y = 0;
    bool alive = true;
    bool isPlayer = true;  // bombs only
  };
  bool hasPobi = false;
  int pobiX = 0;
  int pobiY = 0;
  std::vector<Actor> bombs;
  std::vector<Actor> enemies;
};

// occupants null: the plain tile test only.
std::optional<std::vector<engine::Point>> findPath(const engine::Tilemap& map, engine::Point start,
                                                   engine::Point end, int policy,
                                                   const engine::PathSimplifier& simplifier,
                                                   const Occupants* occupants = nullptr);

}  // namespace reference
