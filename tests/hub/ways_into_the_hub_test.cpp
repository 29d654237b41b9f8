// Every screen that leads to the hub builds it in the right context, and a return counts exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/opening_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/save_slot.hpp"
#include "hub/hub_state.hpp"
#include "play/game_over_sub_state.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "play/velka.hpp"
#include "shell/game.hpp"
#include "shell/settings_sub_state.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using play::HubContext;

// Runs level n until its fade-in is over.
play::PlayState* enterLevel(Harness& h, int size) {
  // Hands ownership of a new PlayState to the game, then waits up to 60 steps for it to become the
  // current state; a null return lets each caller's ASSERT_NE stop its way early. The second wait
  // is bounded but unchecked, so the level is returned even if its overlay is still open.
  auto made = std::make_unique<play::PlayState>(size);
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  if (!h.stepUntil([&] { return h.state() == level; }, 60)) return nullptr;
  h.stepUntil([&] { return level->subState() == nullptr; }, 60);
  return level;
}

// One route into the hub: a label for the trace, the attempts stored in the save before the route
// runs, the steps that drive the game there, and the context the hub must be built with.
struct Way {
  const char* what;
  // Stored through engine::Value and compared with toFloat, so kept as a double.
  double attemptsBefore;
  // Drives the game to the point where it asks for the hub.
  std::function<void(Harness&)> leave;
  HubContext context;
};

TEST(WaysIntoTheHubTest, EachWayBuildsTheHubOnceInItsContext) {
  const std::vector<Way> ways = {
      {"title Play with attempts", 2,
       [](Harness& h) {
         auto* title = h.stateAs<TitleState>();
         ASSERT_NE(title, nullptr);
         // Play is pressed twice on purpose: the hub must still count one return, so 2 attempts
         // become 3, not 4.
         title->onPlay();
         title->onPlay();
       },
       HubContext::RESPAWN},
      {"opening scene's close", 0,
       [](Harness& h) {
         h.game().switchState(std::make_unique<chat::OpeningCutscene>());
         h.step(2);
         // Holding CONTROL skips the scene's lines; a NEW_GAME arrival counts nothing, so attempts
         // stay 0.
         h.input().keyDown(engine::Key::CONTROL);
         h.stepUntil([&] { return h.stateAs<chat::OpeningCutscene>() == nullptr; }, 200);
         h.input().keyUp(engine::Key::CONTROL);
       },
       HubContext::NEW_GAME},
      {"game over, Restart by the action", 0,
       [](Harness& h) {
         play::PlayState* level = enterLevel(h, 1);
         ASSERT_NE(level, nullptr);
         // Damage equal to the whole health kills Pobi, which is what opens the game-over overlay.
         level->pobi->hurt(level->pobi->health);
         play::GameOverSubState* over = nullptr;
         ASSERT_TRUE(h.stepUntil(
             [&] { return (over = dynamic_cast<play::GameOverSubState*>(level->subState())) != nullptr; },
             10));
         // Space is only tapped once the overlay accepts input, within 120 steps; an earlier tap
         // would be ignored and prove nothing.
         ASSERT_TRUE(h.stepUntil([&] { return over->canContinue; }, 120));
         h.tapKey(engine::Key::SPACE);
         // A second press while the level fades out builds nothing more.
         h.tapKey(engine::Key::SPACE);
       },
       HubContext::RESPAWN},
      {"settings in a cave, Restart", 3,
       [](Harness& h) {
         play::PlayState* level = enterLevel(h, 2);
         ASSERT_NE(level, nullptr);
         // Escape opens the settings over the level; inCave confirms that the cave's Restart is
         // the path being tested.
         h.tapKey(engine::Key::ESCAPE);
         auto* settings = dynamic_cast<SettingsSubState*>(level->subState());
         ASSERT_NE(settings, nullptr);
         ASSERT_TRUE(settings->inCave);
         // Pressed twice, yet 3 attempts must become only 4.
         settings->onRestart();
         settings->onRestart();
       },
       HubContext::RESPAWN},
      {"Velka without the ring", 1,
       [](Harness& h) {
         play::PlayState* level = enterLevel(h, 5);
         ASSERT_NE(level, nullptr);
         // Level 5's exit is Velka; the cast fails to null for any other exit.
         auto* velka = dynamic_cast<play::Velka*>(level->exit);
         ASSERT_NE(velka, nullptr);
         velka->interact();
         // One step lets the talk open as the level's overlay before skipping through it.
         h.step();
         auto* talk = level->subState();
         ASSERT_NE(talk, nullptr);
         h.input().keyDown(engine::Key::CONTROL);
         h.stepUntil([&] { return level->subState() == nullptr; }, 300);
         h.input().keyUp(engine::Key::CONTROL);
       },
       HubContext::RESPAWN},
  };
  // A fresh Harness per way keeps one route's states from leaking into the next.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Harness h;
    h.step(2);
    // The record goes into the save slot and Game::load reads it back, so Game::data starts each
    // way with attemptsBefore.
    auto saved = Game::newRecord();
    saved->set("attempts", engine::Value(way.attemptsBefore));
    engine::SaveSlot::game().data()->set(Game::SLOT_KEY, saved);
    Game::load();
    way.leave(h);
    // An ASSERT inside the lambda only returns from the lambda, so the loop has to stop here
    // itself.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<hub::HubState>() != nullptr; }, 300));
    EXPECT_EQ(h.stateAs<hub::HubState>()->context, way.context);
    // Only a RESPAWN return adds an attempt; a NEW_GAME arrival adds none.
    const double counted = way.context == HubContext::RESPAWN ? 1 : 0;
    EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), way.attemptsBefore + counted);
    // Thirty more steps show that no later frame, such as one reacting to the second press, counts
    // again.
    h.step(30);
    EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), way.attemptsBefore + counted);
  }
}

}  // namespace
