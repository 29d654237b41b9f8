// Writes a picture of a named screen: shot <scene> <out.png> [extra steps] [--window=WxH]
// With --window the game runs in a window of that size and the picture is the
// window as shown (the game area scaled and letterboxed into it). shot --list
// names the scenes, one a line, each followed by what it shows.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "shot/scenes.hpp"
#include "support/harness.hpp"

namespace {
void listScenes(std::FILE* out, const char* indent) {
  for (const auto& [name, scene] : shotScenes())
    std::fprintf(out, "%s%-20s %s\n", indent, name.c_str(), scene.description.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    listScenes(stdout, "");
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <scene> <out.png> [extra steps] [--window=WxH]\nscenes:\n", argv[0]);
    listScenes(stderr, "  ");
    return 2;
  }
  const auto it = shotScenes().find(argv[1]);
  if (it == shotScenes().end()) {
    std::fprintf(stderr, "unknown scene '%s'; the scenes are:\n", argv[1]);
    listScenes(stderr, "  ");
    return 2;
  }
  int extraSteps = 0, windowWidth = 0, windowHeight = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--window=", 0) == 0) {
      if (std::sscanf(arg.c_str() + 9, "%dx%d", &windowWidth, &windowHeight) != 2 || windowWidth <= 0 ||
          windowHeight <= 0) {
        std::fprintf(stderr, "bad window size '%s'\n", arg.c_str());
        return 2;
      }
    } else {
      extraSteps = std::atoi(arg.c_str());
    }
  }
  Harness::Options options;
  if (windowWidth > 0)
    options.args = {"--window-width=" + std::to_string(windowWidth),
                    "--window-height=" + std::to_string(windowHeight)};
  Harness harness(options);
  it->second.run(harness);
  if (extraSteps > 0) harness.step(extraSteps);
  bool saved = false;
  if (windowWidth > 0) {
    harness.draw();
    saved = harness.game().renderer().savePng(argv[2], windowWidth, windowHeight);
  } else {
    saved = harness.screenshot(argv[2]);
  }
  if (!saved) {
    std::fprintf(stderr, "could not write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s\n", argv[2]);
  return 0;
}
