/*
 * kill() and revive() set exists and alive together and, when an owning group's index is set,
 * report the change to it in the same call.
 */
#include "engine/basic.hpp"

#include "engine/dead_member_index.hpp"
#include "engine/game.hpp"

namespace engine {

Basic::~Basic() {
  Game::releaseOwner(this);
}

void Basic::update(double) {}
void Basic::draw(Renderer&) {}

void Basic::kill() {
  alive = false;
  exists = false;
  if (deadIndex_) deadIndex_->markDead(deadSlot_);
}

void Basic::revive() {
  alive = true;
  exists = true;
  if (deadIndex_) deadIndex_->markAlive(deadSlot_);
}

}  // namespace engine
