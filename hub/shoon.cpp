/*
 * Shoon's first talk plays the introduction and asks for the shop when that chat finishes; later
 * talks ask for the shop at once. The request is only a flag, and Shoon's own update clears it and
 * opens the shop sub state, so the shop never opens from inside interact or the chat callback.
 */
#include "hub/shoon.hpp"

#include <memory>

#include "chat/chat_sub_state.hpp"
#include "engine/state.hpp"
#include "hub/shop_sub_state.hpp"
#include "shell/game.hpp"

namespace hub {

using chat::Character;

Shoon::Shoon(const play::LevelGroups& groups_) : play::InteractiveSprite(groups_) {
  loadGraphic(PICTURE, true, FRAME_WIDTH, FRAME_HEIGHT);
  setSize(64, 64);
  offset = {6, 14};
  immovable = true;
}

chat::Talk Shoon::introduction() {
  return {
      {Character::POBI, "Hi Shoon!"},
      {Character::SHOON, "Oh, Hi!"},
      {Character::POBI, "What'cha doin?"},
      {Character::SHOON, "I set up this store, would you like to see what i've got?"},
      {Character::POBI, "Where did you get all this stuff?"},
      {Character::SHOON, "I found it"},
      {Character::POBI, "But where?"},
      // Ends with a skull (U+1F480).
      {Character::SHOON, "I Forgor \xF0\x9F\x92\x80"},
  };
}

void Shoon::interact() {
  // With no record, this is false: the introduction is skipped and the shop is requested straight
  // away.
  if (Game::data && Game::data->get("shoonTalk").equalsZero()) {
    if (groups.state)
      groups.state->openSubState(
          std::make_unique<chat::ChatSubState>(introduction(), [this] { openShop(); }));
    // The counter rises as soon as the introduction opens, so it is not replayed even if that chat
    // is left early.
    Game::data->set("shoonTalk", engine::Value(Game::data->get("shoonTalk").toFloat() + 1.0));
  } else {
    requestOpenShop = true;
  }
}

void Shoon::openShop() {
  requestOpenShop = true;
}

void Shoon::update(double elapsed) {
  play::InteractiveSprite::update(elapsed);
  if (requestOpenShop) {
    // The flag is cleared first, so one request opens exactly one shop.
    requestOpenShop = false;
    if (groups.state) groups.state->openSubState(std::make_unique<ShopSubState>());
  }
}

}  // namespace hub
