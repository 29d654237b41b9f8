/*
 * Tavren chooses one of four talks by checking record counters in turn: "tavrenTalk", then
 * "attempts", then "velkaTalk". The first one that is zero picks its talk, and the last talk is
 * used when none is. Interact opens the chosen talk as a chat sub state on the owning screen, then
 * adds one to her own counter. Since isZero is false without a record, a hub with no record skips
 * every check and gives the final talk.
 */
#include "hub/tavren.hpp"

#include <memory>

#include "chat/chat_sub_state.hpp"
#include "engine/state.hpp"
#include "shell/game.hpp"

namespace hub {

using chat::Character;

namespace {

// An absent key never counts as zero.
bool isZero(const char* key) {
  // A missing record also yields false here, not only a missing key.
  return Game::data && Game::data->get(key).equalsZero();
}

}  // namespace

Tavren::Tavren(const play::LevelGroups& groups_) : play::InteractiveSprite(groups_) {
  loadGraphic(PICTURE, true, FRAME_WIDTH, FRAME_HEIGHT);
  setSize(64, 64);
  // Her feet stand on the bottom of the cell.
  offset = {12, 35};
  immovable = true;
}

chat::Talk Tavren::getChat() const {
  if (isZero("tavrenTalk")) {
    return {
        {Character::POBI, "Hello!"},
        {Character::TAVREN, "Hi Pobi."},
        {Character::POBI, "Is this where Velka went?"},
        {Character::TAVREN, "Yea, are you going to get her?"},
        {Character::POBI, "Are you going to come with me?"},
        {Character::TAVREN, "Oh..."},
        {Character::TAVREN, "No."},
        {Character::POBI, "Oh... OK."},
        {Character::TAVREN, "You'll be fine!"},
        {Character::TAVREN, "If anything happens I'll just bring you back."},
        {Character::POBI, "How?"},
        {Character::TAVREN, "Don't worry about it."},
        {Character::POBI, "..."},
    };
  }
  // This talk is chosen once she has been met but while no return to the hub has raised the
  // attempts count.
  if (isZero("attempts")) {
    return {
        {Character::POBI, "Are you sure its safe?"},
        {Character::TAVREN, "Yea... probably."},
        {Character::POBI, "..."},
        {Character::TAVREN, "It's fine, get going!"},
    };
  }
  // This is reached only with attempts above zero and lasts while "velkaTalk" stays zero.
  if (isZero("velkaTalk")) {
    return {
        {Character::POBI, "Hi Tavren."},
        {Character::TAVREN, "Hi Pobi."},
        {Character::POBI, "What happened?"},
        {Character::TAVREN, "Oh, you almost died."},
        {Character::POBI, "What!!!"},
        {Character::TAVREN, "It's fine i brought you back."},
        {Character::POBI, "But how?"},
        {Character::TAVREN, "I just reversed time a bit."},
        {Character::POBI, "How does that work?"},
        {Character::TAVREN, "Don't worry about it."},
    };
  }
  return {
      {Character::POBI, "Hi Tavren."},
      {Character::TAVREN, "Hi Pobi."},
      {Character::POBI, "Where is Velka?"},
      {Character::TAVREN, "Oh, she went back in."},
      {Character::POBI, "Why?"},
      {Character::TAVREN, "I don't know. Go ask her."},
      {Character::POBI, "..."},
  };
}

void Tavren::interact() {
  engine::State* screen = groups.state;
  chat::Talk talk = getChat();
  if (screen) screen->openSubState(std::make_unique<chat::ChatSubState>(std::move(talk), [] {}));
  // Her counter rises after getChat, so the first meeting plays on 0, and at 1 the choice moves on
  // to the attempts check. It rises even when there is no screen.
  if (Game::data) Game::data->set("tavrenTalk", engine::Value(Game::data->get("tavrenTalk").toFloat() + 1.0));
}

}  // namespace hub
