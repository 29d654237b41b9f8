// Writes a picture of a named screen: shot <scene> <out.png> [extra steps]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shot/scenes.hpp"
#include "support/harness.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <scene> <out.png> [extra steps]\nscenes:\n", argv[0]);
    for (const auto& [name, scene] : shotScenes())
      std::fprintf(stderr, "  %-20s %s\n", name.c_str(), scene.description.c_str());
    return 2;
  }
  const auto it = shotScenes().find(argv[1]);
  if (it == shotScenes().end()) {
    std::fprintf(stderr, "unknown scene '%s'\n", argv[1]);
    return 2;
  }
  Harness harness;
  it->second.run(harness);
  if (argc > 3) harness.step(std::atoi(argv[3]));
  if (!harness.screenshot(argv[2])) {
    std::fprintf(stderr, "could not write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s\n", argv[2]);
  return 0;
}
