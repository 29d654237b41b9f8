#include <cstdint>

#include "shell/application_main.hpp"

// Hybrid-graphics drivers read these to pick the discrete GPU.
extern "C" {
__attribute__((visibility("default"))) std::int32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) std::int32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
  return ApplicationMain::main(argc, argv);
}
