// Loading a long manifest behind the loading screen, the real renderer and sound headless.
// Goal: the cost per entry stays flat as the manifest grows (100,000 entries well under a second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "support/harness.hpp"

namespace {

// range(0) entries; range(1) is 1 when every fiftieth is a picture, 0 for sounds alone.
void BM_LoadLongManifest(benchmark::State& state) {
  Harness h;
  const std::string root = h.dataHome() + "/game/";
  std::filesystem::create_directories(root + "manifest");
  const std::string picture = Harness::gameDir() + "/assets/images/pointer.png";
  const std::string sound = Harness::gameDir() + "/assets/sounds/step_1.wav";
  {
    std::ofstream out(root + "manifest/default.json");
    out << R"({"assets": [)";
    for (int i = 0; i < state.range(0); ++i)
      out << (i ? "," : "") << R"({"path": ")" << (i % 50 || !state.range(1) ? sound : picture)
          << R"(", "type": ")" << (i % 50 || !state.range(1) ? "SOUND" : "IMAGE") << R"(", "size": 1})";
    out << "]}";
  }
  for (auto _ : state) {
    engine::Assets assets(root, &h.game().renderer(), &h.game().sound());
    assets.loadManifest("manifest/default.json");
    while (!assets.loaded()) assets.loadFor(0.012);
    benchmark::DoNotOptimize(assets.bytesLoaded());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadLongManifest)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
