#include "shot/scenes.hpp"

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "play/upgrade_sub_state.hpp"
#include "shell/level_transition_state.hpp"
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
      {"level",
       {"level 1 one second after it starts",
        [](Harness& h) {
          h.game().switchState(std::make_unique<play::PlayState>(1));
          h.step(60);
        }}},
      {"level-transition",
       {"the level-transition screen to level 1 with its texts at rest",
        [](Harness& h) {
          h.game().switchState(std::make_unique<LevelTransitionState>(1));
          h.step(75);
        }}},
      {"blast",
       {"a power 2 bomb going off beside rock, hard rock and dice rock",
        [](Harness& h) {
          h.game().switchState(std::make_unique<play::PlayState>(1));
          h.step(30);
          auto* level = h.stateAs<play::PlayState>();
          if (!level) return;
          const int c = level->pobi->cellX, r = level->pobi->cellY;
          level->walls->setTile(c + 2, r, 1);
          level->walls->setTile(c, r - 1, 2);
          level->walls->setTile(c - 1, r, 6);
          level->upgrades->power = 2;
          h.tapKey(engine::Key::SPACE);
          h.step(122);
        }}},
      {"enemies",
       {"level 1 with two enemies in view, one chasing Pobi and one wandering",
        [](Harness& h) {
          h.game().switchState(std::make_unique<play::PlayState>(1));
          h.step(30);
          auto* level = h.stateAs<play::PlayState>();
          if (!level) return;
          const int c = level->pobi->cellX, r = level->pobi->cellY;
          for (int y = r - 4; y <= r + 4; ++y)
            for (int x = c - 7; x <= c + 7; ++x) level->walls->setTile(x, y, 0);
          const int spots[2][2] = {{6, 0}, {-6, -3}};
          int i = 0;
          level->enemyGroup->forEachAlive([&](play::Enemy* e) {
            if (i < 2) e->reset((c + spots[i][0]) * 64.0, (r + spots[i][1]) * 64.0);
            ++i;
          });
          h.step(80);
        }}},
      {"upgrade-overlay",
       {"the upgrade overlay over level 1 with its OK button shown",
        [](Harness& h) {
          h.game().switchState(std::make_unique<play::PlayState>(1));
          h.step(30);
          auto* level = h.stateAs<play::PlayState>();
          if (!level) return;
          level->openSubState(std::make_unique<play::UpgradeSubState>(level->upgrades));
          h.step(50);
        }}},
  };
  return scenes;
}
