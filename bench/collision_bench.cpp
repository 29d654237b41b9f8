#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/collision.hpp"
#include "engine/group.hpp"
#include "engine/tilemap.hpp"

namespace {

constexpr int CELL = 64;
constexpr int MAP_CELLS = 60;  // a large cave level

// Objects scattered over the level, each having moved a few pixels this step.
void fill(engine::TypedGroup<engine::Object>& group, int count, double size, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(0, MAP_CELLS * CELL - size), step(-4, 4);
  for (int i = 0; i < count; ++i) {
    const double x = pos(rng), y = pos(rng);
    auto o = std::make_unique<engine::Object>(x, y, size, size);
    o->last = {x - step(rng), y - step(rng)};
    group.add(std::move(o));
  }
}

void BM_OverlapGroupAgainstGroup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::TypedGroup<engine::Object> sprites, others;
  fill(sprites, count, 48, 1);
  fill(others, count, 64, 2);
  int pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    benchmark::DoNotOptimize(
        engine::Collision::overlap(sprites, others, [&](engine::Object*, engine::Object*) { ++pairs; }));
  }
  state.counters["pairs"] = pairs;
}
BENCHMARK(BM_OverlapGroupAgainstGroup)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_OverlapWithinGroup(benchmark::State& state) {
  engine::TypedGroup<engine::Object> group;
  fill(group, static_cast<int>(state.range(0)), 64, 3);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Collision::overlap(group));
}
BENCHMARK(BM_OverlapWithinGroup)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_CollideGroupWithTilemap(benchmark::State& state) {
  std::vector<int> data(MAP_CELLS * MAP_CELLS);
  std::mt19937 rng(4);
  for (int& v : data) v = rng() % 3 == 0 ? 1 : 0;
  engine::Tilemap map;
  map.loadMapFromArray(data, MAP_CELLS, MAP_CELLS, "", CELL, CELL, 0, 0, 1);
  engine::TypedGroup<engine::Object> group;
  fill(group, static_cast<int>(state.range(0)), 48, 5);
  std::vector<engine::Point> start;
  for (auto* o : group.members()) start.push_back({o->x, o->y});
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < start.size(); ++i) {
      group.members()[i]->x = start[i].x;
      group.members()[i]->y = start[i].y;
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine::Collision::collide(group, &map));
  }
}
BENCHMARK(BM_CollideGroupWithTilemap)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
