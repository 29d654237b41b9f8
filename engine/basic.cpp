#include "engine/basic.hpp"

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
}

void Basic::revive() {
  alive = true;
  exists = true;
}

}  // namespace engine
