/*
 * Lirrel is an immovable interactive sprite whose talk depends on the "lirrelTalk" counter in the
 * saved record: while it is zero she gives the greeting, and otherwise she gives the cave hint.
 * Each interact opens the chosen talk as a chat sub state on the owning screen, then adds one to
 * the counter. The greeting therefore plays once, until something sets the counter back to 0.
 */
#include "hub/lirrel.hpp"

#include <memory>

#include "chat/chat_sub_state.hpp"
#include "engine/state.hpp"
#include "shell/game.hpp"

namespace hub {

using chat::Character;

Lirrel::Lirrel(const play::LevelGroups& groups_) : play::InteractiveSprite(groups_) {
  loadGraphic(PICTURE, true, FRAME_WIDTH, FRAME_HEIGHT);
  // The 64 x 64 hitbox is smaller than the 76 x 78 frame, and the offset places the picture around
  // it.
  setSize(64, 64);
  offset = {6, 14};
  immovable = true;
}

chat::Talk Lirrel::getChat() const {
  // With no record, this is false and the hint is shown.
  const bool first = Game::data && Game::data->get("lirrelTalk").equalsZero();
  if (first) {
    return {
        {Character::LIRREL, "oh, did i wake you up?"},
        {Character::POBI, "You scared me!"},
        {Character::LIRREL, "Oh, i'm sorry Pobi."},
        {Character::POBI, "What's up Lirrel?"},
        {Character::LIRREL, "We're going to start preparing lunch soon."},
        {Character::LIRREL, "Velka isn't back yet though."},
        {Character::POBI, "Where did she go?"},
        {Character::LIRREL, "She may be exploring the cave."},
        {Character::LIRREL, "Tavren said she saw her go in a while ago."},
        {Character::POBI, "Ok, i'll see if i can find her."},
        {Character::LIRREL, "Thanks Pobi."},
    };
  }
  return {
      {Character::POBI, "Where is the cave?"},
      {Character::LIRREL, "Its just east of here."},
      {Character::LIRREL, "Tavren is by the entrance so you can't miss it."},
      {Character::POBI, "East..."},
      {Character::LIRREL, "Just follow the path."},
      {Character::POBI, "OK"},
  };
}

void Lirrel::interact() {
  engine::State* screen = groups.state;
  // The counter before this talk decides which talk it is.
  chat::Talk talk = getChat();
  if (screen) screen->openSubState(std::make_unique<chat::ChatSubState>(std::move(talk), [] {}));
  // The counter is read back and stored as a float plus one, so a 0 becomes 1 and her next talk is
  // the hint. It rises even when there is no screen to open the talk on.
  if (Game::data) Game::data->set("lirrelTalk", engine::Value(Game::data->get("lirrelTalk").toFloat() + 1.0));
}

}  // namespace hub
