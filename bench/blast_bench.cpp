// One level step in which many bombs go off together: every blast is built,
// then the level's collision passes run over the result. Goals: 1000 bombs
// under 3 ms, and a cost linear in the number of bombs (see the fitted O(N)).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/collision.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/cave_tile_data.hpp"
#include "play/collision_functions.hpp"
#include "play/explosion.hpp"
#include "play/gem.hpp"
#include "play/level_groups.hpp"
#include "play/pobi.hpp"

namespace {

constexpr int SIDE = 120;

struct Level {
  Level(int bombCount, bool shaped, bool warm = false) {
    engine::Random rng(42);
    std::vector<int> data(SIDE * SIDE, 0);
    for (int& t : data) {
      const int roll = rng.intBetween(0, 99);
      t = roll < 6 ? 2 : roll < 10 ? 6 : roll < 14 ? 1 : 0;
    }
    walls.loadMapFromArray(data, SIDE, SIDE, "assets/images/cave.png", 64, 64, 0, 0, 1);
    groups.explosion = &explosions;
    groups.gem = &gems;
    groups.bomb = &bombs;
    groups.wall = &walls;
    groups.tileData = &rules;
    auto upgrades = std::make_shared<play::Upgrades>();
    upgrades->power = 6;
    upgrades->cluster = true;
    upgrades->shaped = shaped;
    pobi = std::make_unique<play::Pobi>(groups, upgrades);
    pobi->reset(SIDE / 2 * 64.0, SIDE / 2 * 64.0);
    arm(bombCount, upgrades, rng);
    if (warm) {
      // A level that has seen blasts before: every segment and die is a dead
      // member waiting to be recycled.
      step();
      explosions.kill();
      explosions.revive();
      gems.kill();
      gems.revive();
      arm(bombCount, upgrades, rng);
    }
  }

  void arm(int bombCount, const std::shared_ptr<play::Upgrades>& upgrades, engine::Random& rng) {
    for (int i = 0; i < bombCount; ++i) {
      play::Bomb* b = bombs.recycleAs<play::Bomb>([this] { return std::make_unique<play::Bomb>(groups); });
      b->reset(rng.intBetween(1, SIDE - 2) * 64.0, rng.intBetween(1, SIDE - 2) * 64.0);
      b->start(upgrades, engine::dir::RIGHT, true, 1.0 / 120);
    }
  }

  void step() {
    using CF = play::CollisionFunctions;
    bombs.update(1.0 / 60);
    explosions.update(1.0 / 60);
    engine::Collision::collide(pobi.get(), &walls, CF::pobiWallCollideNotify);
    engine::Collision::overlap(pobi.get(), &explosions, CF::objExplosionOverlapNotify,
                               CF::pobiExplosionOverlapProcess);
    engine::Collision::overlap(pobi.get(), &bombs, CF::pobiBombCollisionNotify, CF::pobiBombCollisionProcess);
    engine::Collision::overlap(pobi.get(), &gems, CF::pobiGemOverlapNotify);
    engine::Collision::collide(&bombs, &walls, CF::bombWallCollisionNotify);
  }

  play::CaveTileData rules;
  engine::Tilemap walls;
  engine::TypedGroup<play::Explosion> explosions;
  engine::TypedGroup<play::Gem> gems;
  engine::TypedGroup<play::Bomb> bombs;
  play::LevelGroups groups;
  std::unique_ptr<play::Pobi> pobi;
};

void BM_ManyBombsGoOffInOneStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool shaped = state.range(1) != 0;
  const bool warm = state.range(2) != 0;
  int segments = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(count, shaped, warm);
    state.ResumeTiming();
    level->step();
    state.PauseTiming();
    segments = level->explosions.countLiving();
    level.reset();
    state.ResumeTiming();
  }
  state.counters["segments"] = segments;
  // Time per blast segment: flat from 10 to 1000 bombs when the cost is linear
  // (bombs placed closer together break more rock, so each blast runs longer).
  state.counters["per_segment"] =
      benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(count);
}
// recycled 1: the level's groups already hold dead segments and dice from
// earlier blasts, as in play; recycled 0: every segment is made in the step.
BENCHMARK(BM_ManyBombsGoOffInOneStep)
    ->ArgNames({"bombs", "shaped", "recycled"})
    ->ArgsProduct({{10, 100, 300, 1000}, {0}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ManyBombsGoOffInOneStep)
    ->ArgNames({"bombs", "shaped", "recycled"})
    ->ArgsProduct({{10, 100, 300, 1000}, {0}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ManyBombsGoOffInOneStep)
    ->ArgNames({"bombs", "shaped", "recycled"})
    ->Args({1000, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
