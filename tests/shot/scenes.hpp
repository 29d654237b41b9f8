#pragma once

#include <functional>
#include <map>
#include <string>

class Harness;

// Named screens to look at: each drives a fresh headless game to the moment
// worth seeing. Later features add theirs here.
struct Scene {
  std::string description;
  std::function<void(Harness&)> run;
};

const std::map<std::string, Scene>& shotScenes();
