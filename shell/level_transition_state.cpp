/*
 * Shows the card between levels: "Level N" slides in from the left and a random subtitle slides in
 * from the right, both rest in the middle, then leave on the opposite sides. When the title's
 * first slide ends, the next PlayState is built with the stored size and upgrades; when the
 * title's exit slide ends, the game switches to it. The subtitle's tweens take no part in the
 * switch, and the title's timing alone decides when the next level starts. On level 1 the playing
 * music also fades out.
 */
#include "shell/level_transition_state.hpp"

#include <vector>

#include "engine/ease.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sound_system.hpp"
#include "engine/text.hpp"
#include "play/play_state.hpp"

LevelTransitionState::LevelTransitionState(int levelNumber_, int size_,
                                           std::shared_ptr<play::Upgrades> upgrades_)
    : levelNumber(levelNumber_), size(size_), upgrades(std::move(upgrades_)) {}

LevelTransitionState::~LevelTransitionState() = default;

void LevelTransitionState::create() {
  engine::TransitionableState::create();
  engine::Game& game = *engine::Game::instance();
  const double w = game.width();
  const double h = game.height();

  // Leaving the hub: its music gives way to the cave's.
  if (levelNumber == 1 && game.sound().musicPlaying()) game.sound().fadeOutMusic(MUSIC_FADE_SECONDS, true);

  auto& tweens = game.tweens();

  title = make<engine::Text>(0, 0, 0, "Level " + std::to_string(levelNumber), TITLE_SIZE);
  title->scrollFactor = {0, 0};
  // Starts fully off screen to the left, at x = -width.
  title->setPosition(-title->width, h * 0.3);
  tweens.linearMotion(title, &title->x, &title->y, -title->width, title->y, w * 0.5 - title->width * 0.5,
                      title->y, SLIDE_SECONDS, true,
                      {.ease = engine::Ease::quadOut, .onComplete = [this, w](engine::Tween) {
                         auto& tw = engine::Game::instance()->tweens();
                         tw.linearMotion(
                             title, &title->x, &title->y, w * 0.5 - title->width * 0.5, title->y, w, title->y,
                             SLIDE_SECONDS, true,
                             {.ease = engine::Ease::quadIn,
                              .startDelay = REST_SECONDS,
                              .onComplete = [this](engine::Tween t) { onTransitionComplete(t); }});
                         // The next state is built during the rest, well before the exit slide's
                         // completion looks for it.
                         nextState = std::make_unique<play::PlayState>(size, upgrades);
                       }});

  subtitle = make<engine::Text>(0, 0, 0, makeSubText(), SUBTITLE_SIZE);
  subtitle->scrollFactor = {0, 0};
  // Starts just past the right edge and later leaves to x = -width, mirroring the title.
  subtitle->setPosition(w, h * 0.6);
  tweens.linearMotion(subtitle, &subtitle->x, &subtitle->y, w, subtitle->y, w * 0.5 - subtitle->width * 0.5,
                      subtitle->y, SLIDE_SECONDS, true,
                      {.ease = engine::Ease::quadOut, .onComplete = [this, w](engine::Tween) {
                         auto& tw = engine::Game::instance()->tweens();
                         tw.linearMotion(subtitle, &subtitle->x, &subtitle->y,
                                         w * 0.5 - subtitle->width * 0.5, subtitle->y, -subtitle->width,
                                         subtitle->y, SLIDE_SECONDS, true,
                                         {.ease = engine::Ease::quadIn, .startDelay = REST_SECONDS});
                       }});
}

void LevelTransitionState::onTransitionComplete(engine::Tween /*tween*/) {
  // Moving nextState out means a second completion finds it empty and does nothing.
  if (nextState) engine::Game::instance()->switchState(std::move(nextState));
}

std::string LevelTransitionState::makeSubText() {
  static const std::vector<std::string> surface = {"Into the Cave!", "Surface Level", "Start"};
  static const std::vector<std::string> deeper = {"Echo! Echo! Echo!", "It's dark...", "Keep on Going!"};
  static const std::vector<std::string> bottom = {"At the Bottom", "Bedrock", "Rock Bottom"};
  // Level 1 uses surface, 5 and above use bottom, and every other number, 2 to 4 included, uses
  // deeper; level 3, for example, picks from deeper.
  const auto& table = levelNumber == 1 ? surface : levelNumber >= 5 ? bottom : deeper;
  // Drawn from the global generator, so a fixed POBI_SEED also repeats the subtitles.
  return engine::Random::global().pick(table);
}
