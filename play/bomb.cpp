/*
 * A bomb is a pooled sprite whose fuse counts down in update. It detonates when the fuse reaches
 * zero while it is still alive: it plays a sound, recycles an explosion with its power and
 * direction, shakes the camera and, with the cluster upgrade, spawns bomblets into the open
 * neighbouring cells. Each reuse needs reset and then start, because start sets the upgrades,
 * power, direction, launch velocity and fuse animation speed. hitObject stops a launched bomb and
 * snaps it to its cell.
 */
#include "play/bomb.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sound_system.hpp"
#include "engine/tilemap.hpp"
#include "play/explosion.hpp"

namespace play {

namespace {

std::vector<int> fuseFrames() {
  // The frames run 0 to FUSE_FRAMES - 1 in order.
  std::vector<int> frames(Bomb::FUSE_FRAMES);
  std::iota(frames.begin(), frames.end(), 0);
  return frames;
}

// Every bomb reads the same fuse frames; each keeps only its own speed.
const std::shared_ptr<const engine::AnimationController::Animations>& fuseAnimations() {
  // Built once on first use and then shared; the stored rate of 12 is replaced per bomb in start.
  static const auto list = engine::AnimationController::makeShared({{"fuse", fuseFrames(), 12, false}});
  return list;
}

}  // namespace

Bomb::Bomb(const LevelGroups& groups) : GroupAwareSprite(groups) {
  immovable = true;
  loadGraphic(PICTURE, true, 64, 64);
  animation.share(fuseAnimations());
}

Bomb::Bomb(std::shared_ptr<const LevelGroups> record, const Bomb& sibling)
    : GroupAwareSprite(std::move(record)) {
  immovable = true;
  // A bomblet takes its sibling's graphic rather than loading PICTURE again.
  loadTexture(sibling.graphic(), true, 64, 64);
  animation.share(fuseAnimations());
}

void Bomb::reset(double newX, double newY) {
  GroupAwareSprite::reset(newX, newY);
  immovable = true;
  // Reset undoes a previous launch and restores the default fuse before start is called.
  fuse = DEFAULT_FUSE;
}

void Bomb::start(std::shared_ptr<Upgrades> newUpgrades, int newDir, bool player, double newFuse) {
  isPlayer = player;
  upgrades = std::move(newUpgrades);
  const Upgrades plain;
  // With no upgrades, a default Upgrades supplies the power and the flags.
  const Upgrades& u = upgrades ? *upgrades : plain;
  // A shaped bomb doubles the power but aims the blast at newDir; otherwise the blast goes in
  // every direction.
  totalPower = u.shaped ? u.power * 2 : u.power;
  dir = u.shaped ? newDir : engine::dir::ANY;
  if (u.launch) {
    // Launching makes the bomb movable so that the velocity below can carry it.
    immovable = false;
    switch (newDir) {
      case engine::dir::LEFT:
        velocity = {-LAUNCH_SPEED, 0};
        break;
      case engine::dir::RIGHT:
        velocity = {LAUNCH_SPEED, 0};
        break;
      case engine::dir::UP:
        velocity = {0, -LAUNCH_SPEED};
        break;
      case engine::dir::DOWN:
        velocity = {0, LAUNCH_SPEED};
        break;
      default:
        // Not a single direction: nowhere to throw it, so it stays where it was put.
        immovable = true;
        break;
    }
  }
  fuse = newFuse;
  // The 24 frames always span the whole fuse.
  const double rate = fuse > 0 ? FUSE_FRAMES / fuse : 12.0;
  // Only the speed changes: the frames stay as the constructor stored them.
  if (!animation.setFrameRate("fuse", rate)) animation.add("fuse", fuseFrames(), rate, false);
  animation.play("fuse", true);
}

void Bomb::update(double elapsed) {
  GroupAwareSprite::update(elapsed);
  fuse -= elapsed;
  // The alive check keeps a bomb already killed from detonating again while its fuse stays at or
  // below zero.
  if (fuse <= 0 && alive) detonate();
  updateCellPos();
}

void Bomb::detonate() {
  engine::Game* game = engine::Game::instance();
  if (game) game->sound().play(SOUND, 1.0);
  if (groups.explosion) {
    Explosion* blast = groups.explosion->recycleAs<Explosion>(
        [this] { return std::make_unique<Explosion>(groupsRecord()); });
    blast->reset(x, y);
    blast->start(totalPower, dir);
  }
  if (game) game->camera().shake(0.01, 0.5, true);
  if (upgrades && upgrades->cluster) {
    // The cell is the one holding the bomb's centre: x = 130 with width 64 gives floor(162 / 64) =
    // column 2.
    const int col = static_cast<int>(std::floor((x + width * 0.5) / 64));
    const int row = static_cast<int>(std::floor((y + height * 0.5) / 64));
    doCluster(col + 1, row, engine::dir::RIGHT);
    doCluster(col, row + 1, engine::dir::DOWN);
    doCluster(col - 1, row, engine::dir::LEFT);
    doCluster(col, row - 1, engine::dir::UP);
  }
  // Kill comes last, so the bomblets start from this bomb's position.
  kill();
}

void Bomb::doCluster(int col, int row, int towards) {
  if (!groups.bomb) return;
  // A bomblet goes only where the tile index is 0; with no wall map, every neighbour gets one.
  if (groups.wall && groups.wall->getTile(col, row) != 0) return;
  Bomb* bomblet =
      groups.bomb->recycleAs<Bomb>([this] { return std::make_unique<Bomb>(groupsRecord(), *this); });
  bomblet->reset(x, y);
  Upgrades record;
  record.power = bombletPower(upgrades ? upgrades->power : 1);
  record.cluster = false;
  record.health = 0.0;
  record.shaped = upgrades && upgrades->shaped;
  record.launch = true;
  const Upgrades* kept = bombletUpgrades_.get();
  // The shared bomblet upgrades are rebuilt only when a field differs, so the bomblets of one
  // detonation share a single record.
  if (!kept || kept->power != record.power || kept->cluster != record.cluster ||
      kept->health != record.health || kept->shaped != record.shaped || kept->launch != record.launch)
    bombletUpgrades_ = std::make_shared<Upgrades>(record);
  const double bombletFuse = engine::Random::global().floatBetween(BOMBLET_FUSE_MIN, BOMBLET_FUSE_MAX);
  bomblet->start(bombletUpgrades_, towards, isPlayer, bombletFuse);
}

void Bomb::hitObject(engine::Object*) {
  immovable = true;
  velocity = {0, 0};
  updateCellPos();
  // The bomb snaps to the top-left of the cell that holds its centre.
  x = cellX * 64.0;
  y = cellY * 64.0;
}

void Bomb::updateCellPos() {
  cellX = engine::Tilemap::cellOf(x + width * 0.5, 64);
  cellY = engine::Tilemap::cellOf(y + height * 0.5, 64);
}

int Bomb::bombletPower(int parentPower) {
  // This is half the parent's power rounded half up, with a floor of 1: 3 gives 2, 1 gives 1, and
  // 0 gives 1.
  return std::max(1, static_cast<int>(std::floor(parentPower * 0.5 + 0.5)));
}

}  // namespace play
