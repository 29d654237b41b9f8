/*
 * Adds fade overlays to a State. create opens an IN Transition whose finish calls finishTransIn,
 * which closes the substate. startOutro opens an OUT Transition as the final substate, and it runs
 * the caller's completion when it ends. When a fade is absent or of type NONE, that step happens
 * immediately.
 */
#include "engine/transitionable_state.hpp"

#include "engine/transition.hpp"

namespace engine {

std::optional<TransitionData> TransitionableState::defaultTransIn;
std::optional<TransitionData> TransitionableState::defaultTransOut;

TransitionableState::TransitionableState(std::optional<TransitionData> in, std::optional<TransitionData> out)
    : transIn(in ? in : defaultTransIn), transOut(out ? out : defaultTransOut) {}

void TransitionableState::create() {
  State::create();
  if (hasTransIn()) {
    auto t = std::make_unique<Transition>(*transIn, Transition::Direction::IN);
    t->finishCallback = [this] { finishTransIn(); };
    openSubState(std::move(t));
  } else {
    finishTransIn();
  }
}

void TransitionableState::finishTransIn() {
  closeSubState();
}

void TransitionableState::startOutro(std::function<void()> onOutroComplete) {
  // Without a fade-out the completion runs immediately on every call, before the exiting_ guard.
  if (!hasTransOut()) {
    onOutroComplete();
    return;
  }
  // A second call while already fading out is ignored, and its completion never runs.
  if (exiting_) return;
  exiting_ = true;
  // The fade replaces whatever overlay is open.
  auto t = std::make_unique<Transition>(*transOut, Transition::Direction::OUT);
  t->finishCallback = std::move(onOutroComplete);
  openFinalSubState(std::move(t));
}

}  // namespace engine
