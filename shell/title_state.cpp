/*
 * Runs the title screen. A cave built from a picture map fills the background, Pobi wanders it on
 * random walks from tile to tile, and a dim veil, the title and the Play and Menu buttons sit on
 * top, linked for the controller. The wandering loop goes: restBeforeWalking sets a random timer,
 * startNewPath starts a path follower, and the end of that path calls onPathEnd, which rests
 * again. A failed path also rests, so the loop never stops. update picks the walk animation from
 * Pobi's velocity, and onPlay chooses the next screen from saved data.
 */
#include "shell/title_state.hpp"

#include <cmath>

#include "chat/opening_cutscene.hpp"
#include "engine/diagonal_pathfinder.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/tilemap.hpp"
#include "hub/hub_state.hpp"
#include "play/hub_context.hpp"
#include "play/node_path.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/game.hpp"
#include "shell/settings_sub_state.hpp"

namespace {
constexpr double W = 1920;
constexpr double H = 1080;
constexpr int CELL = 64;
}  // namespace

// The tilemap and sprite are owned here until create hands them to the screen. walls and pobi
// point at the same objects the whole time, so later code can reach them.
TitleState::TitleState(std::optional<engine::TransitionData> transIn,
                       std::optional<engine::TransitionData> transOut)
    : engine::TransitionableState(transIn, transOut),
      wallsOwned_(std::make_unique<engine::Tilemap>()),
      pobiOwned_(std::make_unique<engine::Sprite>()) {
  walls = wallsOwned_.get();
  pobi = pobiOwned_.get();
}

TitleState::~TitleState() = default;

void TitleState::create() {
  engine::TransitionableState::create();

  const std::vector<engine::Color> colorMap = {0x000000, 0xFF6600, 0x808080, 0x606060,
                                               0x404040, 0x202020, 0xFF0000};
  // Cells are 64 x 64, the same CELL that getFreeCell and the path code use.
  walls->loadMapFromPicture(MAP, colorMap, TILES, CELL, CELL, 0, 0, 1);
  add(std::move(wallsOwned_));

  pobi->loadGraphic("assets/images/pobi.png", true, 76, 78);
  // The 76 x 78 frame keeps a body of one 64 x 64 cell. The offset of 6 and 14 centres it sideways
  // and puts it at the bottom of the frame.
  pobi->setSize(64, 64);
  pobi->offset = {6, 14};
  pobi->animation.add(ANI_DOWN, {0, 1, 2, 3, 4, 5, 6, 7}, 12, true);
  pobi->animation.add(ANI_RIGHT, {8, 9, 10, 11, 12, 13, 14, 15}, 12, true);
  pobi->animation.add(ANI_LEFT, {16, 17, 18, 19, 20, 21, 22, 23}, 12, true);
  pobi->animation.add(ANI_UP, {24, 25, 26, 27, 28, 29, 30, 31}, 12, true);
  const FreeCell cell = getFreeCell();
  pobi->setPosition(cell.x * CELL, cell.y * CELL);
  add(std::move(pobiOwned_));
  // Pobi starts facing down and paused, which is what update shows while Pobi stands still.
  pobi->animation.play(ANI_DOWN);
  pobi->animation.pause();

  auto* veil = make<engine::Sprite>(0, 0);
  veil->makeGraphic(static_cast<int>(W), static_cast<int>(H), 0x40000000);

  title = make<engine::Text>(0, 0, 0, "Thump Pobi!", 128);
  title->x = W * 0.5 - title->width / 2;
  title->y = 0.8 * title->height;

  playButton = make<Button>("Play", [this] { onPlay(); });
  playButton->setPosition(W * 0.5 - playButton->width / 2, H * 0.5 - playButton->height / 2);

  menuButton = make<Button>("Menu", [this] { openSubState(std::make_unique<SettingsSubState>()); });
  // Menu sits 256 below Play's centre line.
  menuButton->setPosition(W * 0.5 - menuButton->width / 2, H * 0.5 - menuButton->height * 0.5 + 256);

  // The first walk starts after a rest, not at once.
  restBeforeWalking();

  auto overlay = std::make_unique<ControllerMenuOverlay>();
  const int play = overlay->addButtonElement(playButton);
  const int menuIndex = overlay->addButtonElement(menuButton);
  // Down from Play leads to Menu; no move is added in the other direction.
  overlay->addMove(play, menuIndex, engine::dir::DOWN);
  menu = add(std::move(overlay));
}

void TitleState::update(double elapsed) {
  engine::TransitionableState::update(elapsed);
  const double vx = pobi->velocity.x, vy = pobi->velocity.y;
  auto& anim = pobi->animation;
  // The name checks stop an animation from restarting every step. When both axes pass 10, the
  // vertical checks run last and win, so a velocity of (50, -50) plays ANI_UP.
  if (vx > 10 && anim.name() != ANI_RIGHT) anim.play(ANI_RIGHT);
  if (vx < -10 && anim.name() != ANI_LEFT) anim.play(ANI_LEFT);
  if (vy > 10 && anim.name() != ANI_DOWN) anim.play(ANI_DOWN);
  if (vy < -10 && anim.name() != ANI_UP) anim.play(ANI_UP);
  // Below a speed of 5, Pobi shows the down animation, paused. When the speed is 5 or more but
  // each axis is within 10, the animation already running carries on.
  if (std::sqrt(vx * vx + vy * vy) < 5) {
    anim.play(ANI_DOWN);
    anim.pause();
  } else if (anim.paused()) {
    anim.resume();
  }
}

// Makes up to ten random tries for an open tile (index 0), skipping the border rows and columns.
// If all ten land on walls, it returns the fixed cell (15, 8).
FreeCell TitleState::getFreeCell() {
  FreeCell cell;
  auto& rng = engine::Random::global();
  for (int tries = 0; tries < 10; ++tries) {
    cell.x = rng.intBetween(1, walls->widthInTiles() - 2);
    cell.y = rng.intBetween(1, walls->heightInTiles() - 2);
    if (walls->getTile(cell.x, cell.y) == 0) return cell;
  }
  cell.x = 15;
  cell.y = 8;
  return cell;
}

void TitleState::startNewPath() {
  const FreeCell target = getFreeCell();
  // Paths run from centre to centre. A 64-wide body at x 128 starts from 160, and target cell (3,
  // 2) ends at (224, 160).
  const engine::Point from{pobi->x + pobi->width / 2, pobi->y + pobi->height / 2};
  const engine::Point to{target.x * CELL + CELL / 2.0, target.y * CELL + CELL / 2.0};
  engine::DiagonalPathfinder& finder = engine::Tilemap::defaultPathfinder();
  // The pathfinder is shared, so its policy is set right before each search.
  finder.diagonalPolicy = engine::NO_DIAGONALS;
  auto route = finder.findPath(*walls, from, to, engine::PathSimplifier::LINE);
  if (!route) {
    // No way there (its own cell, or a cell out of reach): rest and pick
    // another, rather than standing still for good.
    play::NodePath::detach(*pobi);
    restBeforeWalking();
    return;
  }
  auto walk = std::make_unique<play::NodePath>();
  walk->start(std::move(route), WALK_SPEED);
  // Finishing a walk starts the rest-and-walk cycle again.
  walk->onComplete = [this](play::NodePath&) { onPathEnd(); };
  play::NodePath::attach(*pobi, std::move(walk));
}

void TitleState::onPathEnd() {
  restBeforeWalking();
}

void TitleState::restBeforeWalking() {
  engine::Game::instance()->timers().start(this, engine::Random::global().floatBetween(0.5, 2.0),
                                           [this](engine::Timer) { startNewPath(); });
}

void TitleState::onPlay() {
  // A second Play on the way out (a click and a key in one step) must not count a second return.
  if (exiting() || engine::Game::instance()->switchPending()) return;
  // The save is loaded before attempts is read, so the choice follows the stored data.
  Game::load();
  // An attempt count above zero sends a returning player straight to the hub; a first play gets
  // the opening cutscene.
  if (Game::data->get("attempts").toFloat() > 0) {
    engine::Game::instance()->switchState(std::make_unique<hub::HubState>(play::HubContext::RESPAWN));
    return;
  }
  engine::Game::instance()->switchState(std::make_unique<chat::OpeningCutscene>());
}
