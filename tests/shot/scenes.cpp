/*
 * Builds a table of named screenshot scenes, each pairing a description with a function that
 * drives a Harness into one game state by stepping frames, tapping keys, switching states and
 * editing levels, tiles or the global Game::data record directly. The helpers above the table are
 * shared by several scenes: entering the hub, starting a level, placing Pobi beside Velka and
 * advancing talks. Each helper stops early when the expected state or object is missing, so the
 * scene then leaves the harness wherever it got to. Scenes that need a particular record load or
 * replace Game::data before building the state that reads it.
 */
#include "shot/scenes.hpp"

#include "chat/chat_sub_state.hpp"
#include "chat/ending_cutscene.hpp"
#include "chat/opening_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/tilemap.hpp"
#include "hub/hub_state.hpp"
#include "hub/shop_sub_state.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "play/upgrade_sub_state.hpp"
#include "play/velka.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/settings_sub_state.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"
#include "support/hub_entry.hpp"

namespace {

// Pobi placed on the cell below a character (left of Lirrel, who has her house wall below).
void besideCharacter(Harness& h, double x, double y) {
  // enterHub gives null when the hub never came up; nothing is placed then.
  hub::HubState* hubState = enterHub(h, play::HubContext::RESPAWN);
  if (!hubState) return;
  hubState->pobi->reset(x, y);
  // The steps run after the move, so the game updates with Pobi on the new cell.
  h.step(40);
}

void openShop(Harness& h, int dice) {
  hub::HubState* hubState = enterHub(h, play::HubContext::RESPAWN);
  if (!hubState) return;
  h.step(30);
  // Set after the hub has run and before the shop opens: "shop" passes 0, "shop-dice" passes 37.
  Game::data->set("dice", engine::Value(dice));
  hubState->openSubState(std::make_unique<hub::ShopSubState>());
  h.step(20);
}

// Level `number`, left to run for `steps` steps; null when it did not come up.
play::PlayState* startLevel(Harness& h, int number, int steps) {
  h.game().switchState(std::make_unique<play::PlayState>(number));
  h.step(steps);
  return h.stateAs<play::PlayState>();
}

// Level 5 with Pobi standing just left of Velka; null when the level did not come up.
play::Velka* meetVelka(Harness& h) {
  auto* level = startLevel(h, 5, 30);
  if (!level) return nullptr;
  // The level's exit is taken as Velka; on another level the cast gives null and nothing is moved.
  auto* velka = dynamic_cast<play::Velka*>(level->exit);
  if (!velka) return nullptr;
  // 64 is one cell, the same unit besideCharacter and the enemy spots use.
  level->pobi->setPosition(velka->x - 64, velka->y);
  h.step(20);
  return velka;
}

// Presses the action key until the talk shows the line with that index.
void talkToLine(Harness& h, const chat::AbstractCutsceneSubState& talk, int index) {
  // At most 100 taps, so a talk that never reaches `index` cannot hang the scene; none are sent
  // when it is already there.
  for (int i = 0; i < 100 && talk.currentLineIndex < index; ++i) h.tapKey(engine::Key::SPACE);
}

// A fresh cutscene of type T talked forward to line `index`, then left to run for `steps` steps.
template <class T>
void cutsceneAtLine(Harness& h, int index, int steps) {
  h.game().switchState(std::make_unique<T>());
  // The state is looked up only after two steps; if it is not a T the scene ends there.
  h.step(2);
  auto* scene = h.stateAs<T>();
  if (!scene) return;
  talkToLine(h, *scene, index);
  h.step(steps);
}

}  // namespace

const std::map<std::string, Scene>& shotScenes() {
  // Built once, on the first call; later calls return the same map, keyed and ordered by scene
  // name.
  static const std::map<std::string, Scene> scenes = {
      {"title", {"the title screen after two seconds", [](Harness& h) { h.step(120); }}},
      {"title-menu-focus",
       {"the title screen with the cursor moved to Menu",
        [](Harness& h) {
          h.step(30);
          h.tapKey(engine::Key::DOWN);
          h.step(10);
        }}},
      {"level", {"level 1 one second after it starts", [](Harness& h) { startLevel(h, 1, 60); }}},
      {"level-compass",
       {"level 3 with the compass bought, one second after it starts",
        [](Harness& h) {
          // The record is loaded and the compass set before the level is built.
          Game::load();
          Game::data->set("compass", engine::Value(true));
          startLevel(h, 3, 60);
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
          auto* level = startLevel(h, 1, 30);
          if (!level) return;
          // Tiles are placed relative to Pobi's cell: at cell (10, 5) they land on (12, 5), (10,
          // 4) and (9, 5).
          const int c = level->pobi->cellX, r = level->pobi->cellY;
          level->walls->setTile(c + 2, r, 1);
          level->walls->setTile(c, r - 1, 2);
          level->walls->setTile(c - 1, r, 6);
          // Power is raised before Space drops the bomb.
          level->upgrades->power = 2;
          h.tapKey(engine::Key::SPACE);
          h.step(122);
        }}},
      {"enemies",
       {"level 1 with two enemies in view, one chasing Pobi and one wandering",
        [](Harness& h) {
          auto* level = startLevel(h, 1, 30);
          if (!level) return;
          const int c = level->pobi->cellX, r = level->pobi->cellY;
          // Empties a 15 by 9 cell block centred on Pobi so both enemies stay in open ground.
          for (int y = r - 4; y <= r + 4; ++y)
            for (int x = c - 7; x <= c + 7; ++x) level->walls->setTile(x, y, 0);
          const int spots[2][2] = {{6, 0}, {-6, -3}};
          int i = 0;
          // Only the first two living enemies move; any others stay where the level put them.
          level->enemyGroup->forEachAlive([&](play::Enemy* e) {
            // Cell offsets become pixels: with Pobi at cell (10, 5) the first lands at (16*64,
            // 5*64) = (1024, 320).
            if (i < 2) e->reset((c + spots[i][0]) * 64.0, (r + spots[i][1]) * 64.0);
            ++i;
          });
          h.step(80);
        }}},
      {"upgrade-overlay",
       {"the upgrade overlay over level 1 with its OK button shown",
        [](Harness& h) {
          auto* level = startLevel(h, 1, 30);
          if (!level) return;
          // The overlay is given the level's own upgrades.
          level->openSubState(std::make_unique<play::UpgradeSubState>(level->upgrades));
          h.step(50);
        }}},
      {"settings-cave",
       {"the pause overlay over level 1, opened with Escape, with Restart",
        [](Harness& h) {
          startLevel(h, 1, 30);
          h.tapKey(engine::Key::ESCAPE);
          h.step(10);
        }}},
      {"credits",
       {"the credits over the pause overlay of the title screen",
        [](Harness& h) {
          h.step(5);
          auto* title = h.stateAs<TitleState>();
          if (!title) return;
          title->openSubState(std::make_unique<SettingsSubState>());
          h.step(5);
          // Credits are opened only when the title's sub state really is the settings overlay.
          if (auto* settings = dynamic_cast<SettingsSubState*>(title->subState())) settings->onCredits();
          h.step(5);
        }}},
      {"game-over",
       {"the game-over overlay over level 1 with Restart shown",
        [](Harness& h) {
          auto* level = startLevel(h, 1, 30);
          if (!level) return;
          // Hurts Pobi by all of his health at once.
          level->pobi->hurt(level->pobi->health);
          h.step(50);
        }}},
      {"opening",
       {"the opening scene as Lirrel slides in, the eyelids open",
        [](Harness& h) { cutsceneAtLine<chat::OpeningCutscene>(h, 3, 12); }}},
      {"opening-eyes",
       {"the opening scene with the eyelids most of the way open",
        [](Harness& h) { cutsceneAtLine<chat::OpeningCutscene>(h, 1, 100); }}},
      {"ending",
       {"the ending scene typing \"The End\"",
        [](Harness& h) { cutsceneAtLine<chat::EndingCutscene>(h, 2, 4); }}},
      {"velka",
       {"Velka on level 5 with Pobi beside her and her callout up", [](Harness& h) { meetVelka(h); }}},
      {"portrait-talk",
       {"Velka's ring talk mid-line with the ring popped up",
        [](Harness& h) {
          // A fresh record holds only the ring, set before Velka is met so her talk starts from
          // it.
          Game::data = Game::newRecord();
          Game::data->set("ring", true);
          play::Velka* velka = meetVelka(h);
          if (!velka) return;
          velka->interact();
          h.step(2);
          auto* level = h.stateAs<play::PlayState>();
          // The talk is looked for as the level's sub state; anything else ends the scene.
          auto* talk = level ? dynamic_cast<chat::ChatSubState*>(level->subState()) : nullptr;
          if (!talk) return;
          talkToLine(h, *talk, 3);
          h.step(40);
          talkToLine(h, *talk, 4);
          h.step(8);
        }}},
      {"hub-new-game",
       {"the hub one second after a new game reached it",
        [](Harness& h) {
          enterHub(h, play::HubContext::NEW_GAME);
          h.step(60);
        }}},
      {"hub-respawn",
       {"the hub one second after a return, Pobi beside the entrance",
        [](Harness& h) {
          enterHub(h, play::HubContext::RESPAWN);
          h.step(60);
        }}},
      {"hub-greeting",
       {"Lirrel's greeting half a second after a new game's fade-in",
        [](Harness& h) {
          Game::load();
          // Built directly rather than through enterHub, after loading the record.
          h.game().switchState(std::make_unique<hub::HubState>(play::HubContext::NEW_GAME));
          h.step(60);
        }}},
      {"hub-callout-lirrel",
       {"Pobi left of Lirrel, her callout bobbing",
        [](Harness& h) { besideCharacter(h, hub::HubState::LIRREL_X - 64, hub::HubState::LIRREL_Y); }}},
      {"hub-callout-tavren",
       {"Pobi below Tavren, her callout bobbing",
        [](Harness& h) { besideCharacter(h, hub::HubState::TAVREN_X, hub::HubState::TAVREN_Y + 64); }}},
      {"hub-callout-shoon",
       {"Pobi below Shoon, her callout bobbing",
        [](Harness& h) { besideCharacter(h, hub::HubState::SHOON_X, hub::HubState::SHOON_Y + 64); }}},
      {"shop", {"the shop with a new record", [](Harness& h) { openShop(h, 0); }}},
      {"shop-dice", {"the shop with 37 dice to spend", [](Harness& h) { openShop(h, 37); }}},
      {"hub-blast",
       {"a bomb in the hub breaking the rock beside Pobi",
        [](Harness& h) {
          hub::HubState* hubState = enterHub(h, play::HubContext::RESPAWN);
          if (!hubState) return;
          h.step(2);
          const int c = hubState->pobi->cellX, r = hubState->pobi->cellY;
          // Both cells, above and left of Pobi, get the same tile before the bomb is dropped.
          hubState->tileMap->setTile(c, r - 1, 6);
          hubState->tileMap->setTile(c - 1, r, 6);
          h.tapKey(engine::Key::SPACE);
          h.step(122);
        }}},
  };
  return scenes;
}
