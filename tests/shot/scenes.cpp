#include "shot/scenes.hpp"

#include "engine/keyboard.hpp"
#include "support/harness.hpp"

const std::map<std::string, Scene>& shotScenes() {
  static const std::map<std::string, Scene> scenes = {
      {"title", {"the title screen after two seconds", [](Harness& h) { h.step(120); }}},
      {"title-menu-focus",
       {"the title screen with the cursor moved to Menu",
        [](Harness& h) {
          h.step(30);
          h.tapKey(engine::Key::DOWN);
          h.step(10);
        }}},
  };
  return scenes;
}
