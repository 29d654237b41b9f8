/*
 * Adds two portraits and pop-up pictures to the typed talk. create places the player's portrait
 * and the first other speaker's before the base create, which already shows the first line. Each
 * new line makes its speaker's portrait talk and hop, and both stop talking when typing completes.
 * A line's show value pops a centred picture up or the current one away. An action press first
 * sends the last pop tween to its end.
 */
#include "chat/chat_sub_state.hpp"

#include "engine/ease.hpp"
#include "engine/game.hpp"
#include "engine/sprite.hpp"

namespace chat {

namespace {

struct StandRow {
  const char* base;
  const char* blink;
  const char* talk;
  double offX;
  double offY;
};

// In character index order.
constexpr StandRow STANDS[] = {
    {"assets/images/stand/stand-pobi.png", "assets/images/stand/stand-pobi-blink.png",
     "assets/images/stand/stand-pobi-talk.png", 303, 190},
    {"assets/images/stand/stand-shoon.png", "assets/images/stand/stand-shoon-blink.png",
     "assets/images/stand/stand-shoon-talk.png", 310, 158},
    {"assets/images/stand/stand-lirrel.png", "assets/images/stand/stand-lirrel-blink.png",
     "assets/images/stand/stand-lirrel-talk.png", 268, 153},
    {"assets/images/stand/stand-tavren.png", "assets/images/stand/stand-tavren-blink.png",
     "assets/images/stand/stand-tavren-talk.png", 241, 450},
    {"assets/images/stand/stand-velka.png", "assets/images/stand/stand-velka-blink.png",
     "assets/images/stand/stand-velka-talk.png", 364, 187},
};

}  // namespace

ChatSubState::ChatSubState(Talk talk, std::function<void()> onComplete)
    : AbstractCutsceneSubState(std::move(talk), std::move(onComplete)) {}

std::unique_ptr<CharacterStand> ChatSubState::makeCharacterStand(Character character) {
  const int i = characterIndex(character);
  // An index outside the table falls back to the first row, the player's portrait.
  const StandRow& row = STANDS[i >= 0 && i < static_cast<int>(std::size(STANDS)) ? i : 0];
  return std::make_unique<CharacterStand>(row.base, row.blink, row.talk, row.offX, row.offY);
}

Character ChatSubState::getOtherSpeaker() const {
  for (const TalkLine& line : lines) {
    // Lines without a speaker are passed over.
    if (line.who && *line.who != Character::POBI) return *line.who;
  }
  return Character::POBI;
}

void ChatSubState::create() {
  const double w = engine::Game::areaWidth();
  const double h = engine::Game::areaHeight();

  pobi = add(makeCharacterStand(Character::POBI));
  // A fifth of the portrait hangs off the left edge and its bottom reaches STAND_DROP pixels below
  // the area; the other portrait mirrors this on the right at x = w − 0.8 × width.
  pobi->setPosition(-0.2 * pobi->width, h - pobi->height + STAND_DROP);

  other = add(makeCharacterStand(getOtherSpeaker()));
  other->setPosition(w - 0.8 * other->width, h - other->height + STAND_DROP);

  // Runs last because the base create shows the first line through this class's startNextLine,
  // which needs both portraits to pick and hop a speaker.
  AbstractCutsceneSubState::create();
}

const TalkLine* ChatSubState::startNextLine() {
  const TalkLine* line = AbstractCutsceneSubState::startNextLine();
  if (!line) return nullptr;

  // Any line not spoken by the player, including one without a speaker, talks and hops on the
  // right portrait.
  CharacterStand* stand = line->who == Character::POBI ? pobi : other;
  if (stand) {
    stand->setTalking(true);
    if (engine::Game* game = engine::Game::instance()) {
      auto& tweens = game->tweens();
      // A hop still running lands first, so the next one starts from the resting place.
      tweens.completeTweensOf(*stand);
      const double x = stand->x;
      const double y = stand->y;
      // Up HOP_HEIGHT and back over HOP_SECONDS: from y 600 the path is 600, 550, 600.
      tweens.path(*stand, {{x, y}, {x, y - HOP_HEIGHT}, {x, y}}, HOP_SECONDS,
                  {.ease = engine::Ease::quadOut});
    }
  }
  if (line->show) doShow(*line->show);
  return line;
}

void ChatSubState::onTextTypeComplete() {
  AbstractCutsceneSubState::onTextTypeComplete();
  if (pobi) pobi->setTalking(false);
  if (other) other->setTalking(false);
}

void ChatSubState::onAction() {
  // A pop still growing or shrinking jumps to its end before the press acts on the text.
  if (!currentTween.empty()) currentTween.setPercent(1);
  AbstractCutsceneSubState::onAction();
}

void ChatSubState::doShow(const std::string& show) {
  engine::Game* game = engine::Game::instance();
  if (!game) return;
  auto& tweens = game->tweens();

  if (show.empty()) {
    // Nothing popped up: nothing to pop away.
    if (!showSpr) return;
    engine::Sprite* leaving = showSpr;
    // The pop-away shrinks both scales to zero and only removes the picture once that tween
    // completes.
    currentTween = tweens.tween(
        *leaving, {{engine::TweenField::SCALE_X, 0}, {engine::TweenField::SCALE_Y, 0}}, POP_SECONDS,
        {.ease = engine::Ease::quadIn, .onComplete = [this, leaving](engine::Tween) {
           // The picture goes for good; forget it so nothing touches it again.
           if (showSpr == leaving) showSpr = nullptr;
           // The check keeps showSpr on a picture popped up after this one began leaving.
           remove(leaving);
         }});
    return;
  }

  auto picture = std::make_unique<engine::Sprite>(0, 0, show);
  picture->scrollFactor = {0, 0};
  // Centred on the area at scale 0, then grown to POP_SCALE with an elastic ease.
  picture->x = engine::Game::areaWidth() * 0.5 - picture->width * 0.5;
  picture->y = engine::Game::areaHeight() * 0.5 - picture->height * 0.5;
  picture->scale = {0, 0};
  // A picture already shown is not popped away here; showSpr now names only the new one.
  showSpr = add(std::move(picture));
  currentTween = tweens.tween(
      *showSpr, {{engine::TweenField::SCALE_X, POP_SCALE}, {engine::TweenField::SCALE_Y, POP_SCALE}},
      POP_SECONDS, {.ease = engine::Ease::elasticOut});
}

}  // namespace chat
