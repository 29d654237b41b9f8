#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/group.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/cave_tile_data.hpp"
#include "play/explosion.hpp"
#include "play/gem.hpp"
#include "play/level_groups.hpp"

// A level without the screen: a small cave map drawn as rows of digits ('.' is
// floor), the groups the blast code writes to, and the cave's tile rules.
struct BlastWorld {
  explicit BlastWorld(const std::vector<std::string>& rows, play::TileData* rules = nullptr) {
    std::vector<std::vector<int>> matrix;
    for (const std::string& r : rows) {
      std::vector<int> line;
      for (char c : r) line.push_back(c == '.' ? 0 : c - '0');
      matrix.push_back(line);
    }
    // Collide index 1: every index from 1 up blocks, as in the cave.
    walls.loadMapFrom2DArray(matrix, "assets/images/cave.png", 64, 64, 0, 0, 1);
    groups.explosion = &explosions;
    groups.gem = &gems;
    groups.bomb = &bombs;
    groups.wall = &walls;
    groups.tileData = rules ? rules : &cave;
  }

  // The map as digit rows again ('.' for floor).
  std::vector<std::string> tiles() const {
    std::vector<std::string> out;
    for (int r = 0; r < walls.heightInTiles(); ++r) {
      std::string line;
      for (int c = 0; c < walls.widthInTiles(); ++c) {
        const int t = walls.getTile(c, r);
        line += t == 0 ? '.' : static_cast<char>('0' + t);
      }
      out.push_back(line);
    }
    return out;
  }

  // Living segments drawn by their frame numbers on the map's cells ('.' none, '*' two on one cell).
  std::vector<std::string> blast() const {
    std::vector<std::string> out(static_cast<std::size_t>(walls.heightInTiles()),
                                 std::string(static_cast<std::size_t>(walls.widthInTiles()), '.'));
    explosions.forEachAlive([&](play::Explosion* e) {
      const int c = static_cast<int>(e->x) / 64;
      const int r = static_cast<int>(e->y) / 64;
      if (r < 0 || c < 0 || r >= static_cast<int>(out.size()) || c >= static_cast<int>(out[0].size())) return;
      char& cell = out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      cell = cell == '.' ? static_cast<char>('0' + e->animation.frameIndex()) : '*';
    });
    return out;
  }

  play::Explosion* blastAt(double px, double py, int power, int dir) {
    play::Explosion* e =
        explosions.recycleAs<play::Explosion>([this] { return std::make_unique<play::Explosion>(groups); });
    e->reset(px, py);
    e->start(power, dir);
    return e;
  }

  play::Bomb* bombAt(int col, int row) {
    play::Bomb* b = bombs.recycleAs<play::Bomb>([this] { return std::make_unique<play::Bomb>(groups); });
    b->reset(col * 64.0, row * 64.0);
    return b;
  }

  play::CaveTileData cave;
  engine::Tilemap walls;
  engine::TypedGroup<play::Explosion> explosions;
  engine::TypedGroup<play::Gem> gems;
  engine::TypedGroup<play::Bomb> bombs;
  play::LevelGroups groups;
};
