// assetgen: makes the game's pictures, sounds and music, copies its fonts and writes the manifest.
//   assetgen --out <game_dir> --default-font <ttf> --fallback-font <ttf>
//   assetgen --contact-sheet <game_dir> <out.png>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "tools/assetgen/families.hpp"

namespace {

// Exit code 2 marks bad arguments, as distinct from 1 for failed writes.
int usage() {
  std::cerr << "usage: assetgen --out <game_dir> --default-font <ttf> --fallback-font <ttf>\n"
               "                [--default-font-licence <file>] [--fallback-font-licence <file>]\n"
               "       assetgen --contact-sheet <game_dir> <out.png>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace assetgen;
  // This form is recognised only with exactly three arguments; anything else is parsed as
  // flag/value pairs.
  if (argc == 4 && std::strcmp(argv[1], "--contact-sheet") == 0)
    return writeContactSheet(argv[2], argv[3]) ? 0 : 1;

  std::string out, defaultFont, fallbackFont, defaultLicence, fallbackLicence;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--out")
      out = argv[i + 1];
    else if (k == "--default-font")
      defaultFont = argv[i + 1];
    else if (k == "--fallback-font")
      fallbackFont = argv[i + 1];
    else if (k == "--default-font-licence")
      defaultLicence = argv[i + 1];
    else if (k == "--fallback-font-licence")
      fallbackLicence = argv[i + 1];
    else
      return usage();
  }
  // Flags come in pairs after the program name, so a valid argc is odd. An even count means a
  // trailing flag with no value, which the loop never read.
  if (out.empty() || defaultFont.empty() || fallbackFont.empty() || argc % 2 == 0) return usage();

  AssetSink sink(out);
  Jobs jobs;
  // Slow jobs first so that they start early.
  for (Jobs (*family)() : {musicJobs, sceneJobs, portraitJobs, characterJobs, tileJobs, mapJobs, effectJobs,
                           interfaceJobs, soundJobs}) {
    Jobs more = family();
    jobs.insert(jobs.end(), more.begin(), more.end());
  }
  // These lambdas capture the font strings by reference; the strings stay alive because every
  // worker is joined before main returns.
  jobs.push_back([&](AssetSink& s) { s.copyFont("assets/fonts/default.ttf", defaultFont, defaultLicence); });
  jobs.push_back(
      [&](AssetSink& s) { s.copyFont("assets/fonts/fallback.ttf", fallbackFont, fallbackLicence); });

  std::atomic<size_t> next{0};
  // hardware_concurrency may report 0, so the count is clamped to at least one thread and at most
  // 16.
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < n; ++t)
    workers.emplace_back([&] {
      // Each fetch-and-increment hands out a distinct index, so every job runs exactly once,
      // whichever thread takes it.
      for (size_t i; (i = next++) < jobs.size();) {
        try {
          jobs[i](sink);
        } catch (const std::exception& e) {
          // A throwing job is recorded and the worker goes on to the next one.
          sink.reportFailure(e.what());
        }
      }
    });
  for (std::thread& w : workers) w.join();

  // Runs only after all workers have joined, so every job has finished.
  sink.writeManifest();
  if (sink.failed()) {
    std::cerr << "assetgen: some assets could not be written\n";
    return 1;
  }
  return 0;
}
