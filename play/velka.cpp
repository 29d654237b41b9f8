/*
 * Velka stands in for the exit on the deepest levels. interact opens a chat chosen from the saved
 * flags and counts the talk. The chat's end callback only sets requestEnd, and Velka's next update
 * switches either to the ending cutscene, when the ring was handed over, or to the title screen.
 * Switching is deferred to update rather than done inside the chat's callback.
 */
#include "play/velka.hpp"

#include <memory>

#include "chat/chat_sub_state.hpp"
#include "chat/ending_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/record.hpp"
#include "engine/state.hpp"
#include "shell/game.hpp"
#include "shell/title_state.hpp"

namespace play {

namespace {

using chat::Character;
using chat::Talk;

constexpr Character POBI = Character::POBI;
constexpr Character VELKA = Character::VELKA;

// Where a run without the ring ends. The hub takes this place once it exists.
std::unique_ptr<engine::State> makeRespawnScreen() {
  return std::make_unique<TitleState>();
}

Talk ringTalk() {
  return {
      {POBI, "Velka!"},
      {VELKA, "Hi Pobi."},
      {POBI, "I got something for you."},
      {VELKA, "Oh?", "assets/images/shop_ring.png"},
      {POBI, "w... will y..you..."},
      {VELKA, "Oh! Its so pretty!"},
      {POBI, "N... not as pretty as y..."},
      {VELKA, "Thanks so much Pobi!", ""},
      {POBI, "...you're welcome."},
      {VELKA, "Lets go back now, I'm hungry."},
      {POBI, "ok..."},
      {POBI, "*dies of cringe*"},
  };
}

Talk lostRingTalk() {
  return {
      {POBI, "Velka!"},
      {VELKA, "Oh... Pobi!"},
      {POBI, "Why are you here again?"},
      {VELKA, "I lost something."},
      {POBI, "What was it?"},
      {VELKA, "The ring..."},
      {POBI, "Oh no!"},
      {POBI, "Does that mean..."},
      {POBI, "we're..."},
      {VELKA, "Divorced?!"},
      {POBI, "..."},
      {VELKA, "But i don't have alley money!"},
      {POBI, "It's alimony."},
      {VELKA, "The ring..."},
      {POBI, "We probably wont be able to find it down here."},
      {VELKA, "but..."},
      {POBI, "I'll get you another one."},
      {VELKA, "Really?"},
      {POBI, "Yea, so lets go back."},
      {VELKA, "Thanks Pobi!!!"},
  };
}

Talk firstTalk() {
  return {
      {POBI, "Velka!"},
      {VELKA, "Hi Pobi."},
      {POBI, "What are you doing down here?"},
      {VELKA, "I was looking for some dice for you."},
      {POBI, "Why did you go so deep?"},
      {VELKA, "I'll aways go deep for you Pobi."},
      {POBI, "..."},
      {VELKA, "What?"},
      {POBI, "Nothing..."},
      {POBI, "Lets go back to the others."},
      {VELKA, "OK!"},
  };
}

Talk returnTalk() {
  return {
      {POBI, "Velka!"},
      {VELKA, "Hi Pobi."},
      {POBI, "Why did you come back down here?"},
      {VELKA, "I thought you wanted more dice."},
      {POBI, "Thanks, but i've got loads."},
      {VELKA, "Weren't you trading them with Shoon?"},
      {POBI, "She was selling some stuff."},
      {POBI, "Why does she want dice anyway..."},
      {VELKA, "..."},
      {POBI, "Anyway, Lets go back to the others."},
      {VELKA, "OK!"},
  };
}

}  // namespace

Velka::Velka(const LevelGroups& groups_) : InteractiveSprite(groups_) {
  loadGraphic(PICTURE, true, FRAME_WIDTH, FRAME_HEIGHT);
  setSize(64, 64);
  offset = {6, 14};
  // With Pobi colliding against the character group, this makes her block Pobi like a wall.
  immovable = true;
}

void Velka::update(double elapsed) {
  InteractiveSprite::update(elapsed);
  if (!requestEnd) return;
  // Cleared before switching, so the switch is asked for only once.
  requestEnd = false;
  engine::Game* game = engine::Game::instance();
  if (!game) return;
  if (trueEnd) {
    game->switchState(std::make_unique<chat::EndingCutscene>());
  } else {
    game->switchState(makeRespawnScreen());
  }
}

void Velka::interact() {
  engine::State* screen = groups.state;
  Talk talk = getChat();
  // getChat runs even without a screen, so the ring flags are still consumed.
  if (screen)
    screen->openSubState(std::make_unique<chat::ChatSubState>(std::move(talk), [this] { endGame(); }));
  if (::Game::data)
    ::Game::data->set("velkaTalk", engine::Value(::Game::data->get("velkaTalk").toFloat() + 1.0));
}

chat::Talk Velka::getChat() {
  // Before any Play there is no record; read an empty one.
  const std::shared_ptr<engine::Record> data = ::Game::data ? ::Game::data : engine::Record::make();
  // The checks run in priority order. A held ring moves to ringGiven and sets trueEnd; a ringGiven
  // left set is cleared on the next talk with the lost-ring chat; otherwise the count decides. The
  // count is raised after this call, so the very first talk reads 0 and gets firstTalk. With no
  // saved data, the flags go to a throwaway record.
  if (data->get("ring").toBool()) {
    data->set("ring", false);
    data->set("ringGiven", true);
    trueEnd = true;
    return ringTalk();
  }
  if (data->get("ringGiven").toBool()) {
    data->set("ringGiven", false);
    return lostRingTalk();
  }
  if (data->get("velkaTalk").equalsZero()) return firstTalk();
  return returnTalk();
}

void Velka::endGame() {
  requestEnd = true;
}

}  // namespace play
