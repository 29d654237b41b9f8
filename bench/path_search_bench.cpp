// Grid path search: the plain reference search against the game's, and the
// cost of enemy searches and of whole level steps with enemies awake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/diagonal_pathfinder.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/pathfinder_data.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/path_finder.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "support/harness.hpp"
#include "support/reference_path_search.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_MS = 1000.0 / 60;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Processor time of this thread: on a busy machine a step that was only
// waiting for a processor is not charged to the game.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// An open 220 x 220 map (the biggest level 10) whose end cell is walled in.
struct SealedEnd {
  SealedEnd() {
    std::vector<int> data(220 * 220, 0);
    for (const int i : {200 * 220 + 199, 200 * 220 + 201, 199 * 220 + 200, 201 * 220 + 200}) data[i] = 1;
    map.loadMapFromArray(data, 220, 220, "", 64, 64, 0, 0, 1);
  }
  engine::Point start{5 * 64 + 32, 5 * 64 + 32};
  engine::Point end{200 * 64 + 32, 200 * 64 + 32};
  engine::Tilemap map;
};

void BM_FloodToUnreachableEnd_Reference(benchmark::State& state) {
  SealedEnd m;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        reference::findPath(m.map, m.start, m.end, engine::NO_DIAGONALS, engine::PathSimplifier::LINE));
}
BENCHMARK(BM_FloodToUnreachableEnd_Reference)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FloodToUnreachableEnd_Ours(benchmark::State& state) {
  SealedEnd m;
  engine::DiagonalPathfinder finder;
  for (auto _ : state) benchmark::DoNotOptimize(finder.findPath(m.map, m.start, m.end));
}
BENCHMARK(BM_FloodToUnreachableEnd_Ours)->Unit(benchmark::kMicrosecond);

// The whole open map, corner to corner: every cell is visited before the end.
void BM_FloodAcrossOpenMap_Ours(benchmark::State& state) {
  SealedEnd m;
  engine::DiagonalPathfinder finder;
  const engine::Point farCorner{219 * 64 + 32, 219 * 64 + 32};
  for (auto _ : state) benchmark::DoNotOptimize(finder.findPath(m.map, {32, 32}, farCorner));
}
BENCHMARK(BM_FloodAcrossOpenMap_Ours)->Unit(benchmark::kMicrosecond);

// Both in one run, side by side.
void BM_FloodToUnreachableEnd_Speedup(benchmark::State& state) {
  SealedEnd m;
  engine::DiagonalPathfinder finder;
  double referenceMs = 0, oursMs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(
        reference::findPath(m.map, m.start, m.end, engine::NO_DIAGONALS, engine::PathSimplifier::LINE));
    referenceMs = msSince(t0);
    constexpr int REPEATS = 200;
    t0 = Clock::now();
    for (int i = 0; i < REPEATS; ++i) benchmark::DoNotOptimize(finder.findPath(m.map, m.start, m.end));
    oursMs = msSince(t0) / REPEATS;
  }
  state.counters["reference_ms"] = referenceMs;
  state.counters["ours_ms"] = oursMs;
  state.counters["speedup"] = referenceMs / oursMs;
}
BENCHMARK(BM_FloodToUnreachableEnd_Speedup)->Iterations(1)->Unit(benchmark::kMillisecond);

// Unreachable ends that the early stop cannot rule out at a glance: the search
// has to flood a large part of the map before it knows. Each is run side by side
// with the plain reference search, and the answers must agree.
struct HardCase {
  explicit HardCase(int side)
      : tiles(static_cast<std::size_t>(side), std::vector<int>(static_cast<std::size_t>(side), 0)) {
    groups.wall = &map;
    groups.bomb = &bombs;
    groups.enemyGroup = &enemies;
    pobi = std::make_unique<play::Pobi>(groups, std::make_shared<play::Upgrades>());
    pobi->cellX = pobi->cellY = -5;
    groups.pobi = pobi.get();
    finder = std::make_unique<play::PathFinder>(groups);
  }
  void wall(int c, int r) { tiles[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1; }
  // Rock all round the rectangle [c0, c1] x [r0, r1].
  void wallRound(int c0, int r0, int c1, int r1) {
    for (int c = c0 - 1; c <= c1 + 1; ++c) wall(c, r0 - 1), wall(c, r1 + 1);
    for (int r = r0 - 1; r <= r1 + 1; ++r) wall(c0 - 1, r), wall(c1 + 1, r);
  }
  void standEnemy(int c, int r) {
    enemies.make<play::Enemy>(groups)->myCell = {c, r};
    occupants.enemies.push_back({c, r, true, false});
  }
  void load() { map.loadMapFrom2DArray(tiles, "", 64, 64, 0, 0, 1); }
  static engine::Point centre(int c, int r) { return {c * 64 + 32.0, r * 64 + 32.0}; }

  std::vector<std::vector<int>> tiles;
  engine::Tilemap map;
  engine::TypedGroup<play::Bomb> bombs;
  engine::TypedGroup<play::Enemy> enemies;
  std::unique_ptr<play::Pobi> pobi;
  play::LevelGroups groups;
  std::unique_ptr<play::PathFinder> finder;
  reference::Occupants occupants;
  engine::Point start, end;
};

void compareWithReference(benchmark::State& state, HardCase& m) {
  double referenceMs = 0, oursMs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const auto expected = reference::findPath(m.map, m.start, m.end, engine::NO_DIAGONALS,
                                              engine::PathSimplifier::LINE, &m.occupants);
    referenceMs = msSince(t0);
    constexpr int REPEATS = 20;
    t0 = Clock::now();
    for (int i = 0; i < REPEATS; ++i) {
      const auto route = m.finder->findPath(m.map, m.start, m.end, engine::PathSimplifier::LINE);
      if (route.has_value() != expected.has_value()) state.SkipWithError("the searches disagree");
      benchmark::DoNotOptimize(route);
    }
    oursMs = msSince(t0) / REPEATS;
  }
  // How far the search had to go before it gave up.
  engine::PathfinderData data(&m.map, m.map.getTileIndexByCoords(m.start.x, m.start.y),
                              m.map.getTileIndexByCoords(m.end.x, m.end.y));
  m.finder->compute(data);
  state.counters["cells_reached"] = static_cast<double>(data.excluded().size());
  state.counters["reference_ms"] = referenceMs;
  state.counters["ours_ms"] = oursMs;
  state.counters["speedup"] = referenceMs / oursMs;
}

// 220 x 220 cut in two by a wall down the middle whose one door an enemy stands in.
void BM_UnreachableBehindATakenDoor_Speedup(benchmark::State& state) {
  HardCase m(220);
  for (int r = 0; r < 220; ++r) m.wall(110, r);
  m.tiles[100][110] = 0;
  m.standEnemy(110, 100);
  m.load();
  m.start = HardCase::centre(5, 5);
  m.end = HardCase::centre(200, 200);
  compareWithReference(state, m);
}
BENCHMARK(BM_UnreachableBehindATakenDoor_Speedup)->Iterations(1)->Unit(benchmark::kMillisecond);

// 220 x 220 with the end sealed in a pocket of 50 x 50 cells in the middle.
void BM_UnreachableInALargePocket_Speedup(benchmark::State& state) {
  HardCase m(220);
  m.wallRound(85, 85, 134, 134);
  m.load();
  m.start = HardCase::centre(5, 5);
  m.end = HardCase::centre(110, 110);
  compareWithReference(state, m);
}
BENCHMARK(BM_UnreachableInALargePocket_Speedup)->Iterations(1)->Unit(benchmark::kMillisecond);

// An open 220 x 220 map with the end in a 20 x 20 pocket in the far corner.
void BM_UnreachableInAFarPocket_Speedup(benchmark::State& state) {
  HardCase m(220);
  m.wallRound(195, 195, 214, 214);
  m.load();
  m.start = HardCase::centre(5, 5);
  m.end = HardCase::centre(205, 205);
  compareWithReference(state, m);
}
BENCHMARK(BM_UnreachableInAFarPocket_Speedup)->Iterations(1)->Unit(benchmark::kMillisecond);

play::PlayState* enterLevel(Harness& h, int size) {
  auto made = std::make_unique<play::PlayState>(size);
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  h.stepUntil([&] { return h.state() == level && level->subState() == nullptr; }, 120);
  return level;
}

// An enemy far across a level-10 cave searches its way to the cell beside Pobi.
void BM_ChaseSearchAcrossLevel10(benchmark::State& state) {
  Harness h;
  play::PlayState* level = enterLevel(h, 10);
  level->enemyQty = 0;
  const engine::Tilemap& map = *level->walls;
  const int pobiIndex = level->pobi->cellY * map.widthInTiles() + level->pobi->cellX;
  // The reachable floor cell farthest from Pobi.
  engine::DiagonalPathfinder plain;
  engine::PathfinderData data(&map, pobiIndex, pobiIndex);
  plain.compute(data, false);
  const int far = data.excluded().back();
  play::Enemy* enemy = level->enemyGroup->getFirstAlive();
  enemy->reset((far % map.widthInTiles()) * 64.0, (far / map.widthInTiles()) * 64.0);
  enemy->update(0);
  const play::Enemy::Cell target = enemy->getTargetCell({level->pobi->cellX, level->pobi->cellY});
  const engine::Point end{target.x * 64 + 32.0, target.y * 64 + 32.0};
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto route = enemy->pathFinder->findPath(map, enemy->myPos, end, engine::PathSimplifier::LINE);
    nodes = route ? route->size() : 0;
    benchmark::DoNotOptimize(route);
  }
  state.counters["cells_away"] = data.distance(far);
  state.counters["map_cells"] = map.totalTiles();
  state.counters["route_nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_ChaseSearchAcrossLevel10)->Unit(benchmark::kMicrosecond);

// A level with all its enemies gathered round Pobi in an open arena, where they
// see him, chase, bomb and flee; Pobi cannot die. Each step's processor time
// is taken over 60 s of game time (the wall-clock worst is shown beside it).
void runAwakeLevel(benchmark::State& state, int size) {
  Harness h;
  play::PlayState* level = enterLevel(h, size);
  play::Pobi* pobi = level->pobi;
  pobi->health = 1e9;
  const int c = pobi->cellX, r = pobi->cellY;
  const int halfW = 15, halfH = 8;
  for (int y = r - halfH; y <= r + halfH; ++y)
    for (int x = c - halfW; x <= c + halfW; ++x) level->walls->setTile(x, y, 0);
  int i = 0;
  level->enemyGroup->forEachAlive([&](play::Enemy* e) {
    // Spread over the arena, away from Pobi's own cell.
    const int x = c - halfW + 1 + (i * 7) % (2 * halfW - 1);
    const int y = r - halfH + 1 + (i * 3) % (2 * halfH - 1);
    e->reset(x * 64.0, y * 64.0);
    ++i;
  });
  constexpr int STEPS = 60 * 60;
  double total = 0, worst = 0, worstWall = 0;
  int bombsSeen = 0, chasing = 0;
  for (auto _ : state) {
    for (int s = 0; s < STEPS; ++s) {
      const auto wall0 = Clock::now();
      const double t0 = threadMs();
      h.step();
      const double ms = threadMs() - t0;
      total += ms;
      worst = std::max(worst, ms);
      worstWall = std::max(worstWall, msSince(wall0));
      level->bombGroup->forEachAlive([&](play::Bomb* b) { bombsSeen += !b->isPlayer; });
      level->enemyGroup->forEachAlive([&](play::Enemy* e) { chasing += e->canSeePobi; });
    }
  }
  const double mean = total / STEPS;
  state.counters["enemies"] = level->enemyQty;
  state.counters["mean_ms"] = mean;
  state.counters["worst_ms"] = worst;
  state.counters["mean_pct_frame"] = 100 * mean / FRAME_MS;
  state.counters["worst_pct_frame"] = 100 * worst / FRAME_MS;
  state.counters["worst_wall_ms"] = worstWall;
  state.counters["enemy_bomb_steps"] = bombsSeen;
  state.counters["seeing_enemy_steps"] = chasing;
  state.counters["pobi_alive"] = pobi->alive;
}

void BM_Level10StepWithEnemiesAwake(benchmark::State& state) {
  runAwakeLevel(state, 10);
}
BENCHMARK(BM_Level10StepWithEnemiesAwake)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Level50StepWithEnemiesAwake(benchmark::State& state) {
  runAwakeLevel(state, 50);
}
BENCHMARK(BM_Level50StepWithEnemiesAwake)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
