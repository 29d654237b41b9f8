/*
 * Runs a screen together with a chain of overlays, each SubState owned by the State beneath it.
 * Open and close only record the wanted overlay and set a flag; tryUpdate applies that after the
 * screen's own update and before the overlay's step, so the overlay is never swapped in the middle
 * of an update. Once a final overlay is asked for, later opens and closes are ignored.
 */
#include "engine/state.hpp"

#include "engine/sub_state.hpp"

namespace engine {

State::State() = default;

State::~State() {
  // Overlays go before the screen they sit on.
  requestedSubState_.reset();
  subState_.reset();
}

void State::create() {}

void State::tryUpdate(double elapsed) {
  // The screen steps only when no overlay is open or persistentUpdate is set.
  if (persistentUpdate || !subState_) update(elapsed);
  if (requestSubStateReset_) {
    requestSubStateReset_ = false;
    // Applied before the overlay's step, so an overlay opened this step gets its first update in
    // the same frame.
    resetSubState();
  }
  if (subState_) subState_->tryUpdate(elapsed);
}

void State::draw(Renderer& renderer) {
  if (persistentDraw || !subState_) Group::draw(renderer);
  if (subState_) subState_->draw(renderer);
}

void State::openSubState(std::unique_ptr<SubState> subState) {
  if (finalRequested_) return;
  requestSubStateReset_ = true;
  requestedSubState_ = std::move(subState);
}

void State::openFinalSubState(std::unique_ptr<SubState> subState) {
  if (finalRequested_) return;
  openSubState(std::move(subState));
  // Set after the call, since openSubState itself returns early once the flag is up.
  finalRequested_ = true;
}

void State::closeSubState() {
  if (finalRequested_) return;
  requestSubStateReset_ = true;
  requestedSubState_.reset();
}

void State::resetSubState() {
  if (subState_) {
    // Keep the old overlay alive while its callback runs.
    std::unique_ptr<SubState> old = std::move(subState_);
    // The old overlay's close callback runs before it is destroyed and before the requested one is
    // put in place.
    if (old->closeCallback) {
      auto cb = old->closeCallback;
      cb();
    }
    old.reset();
  }
  // With nothing requested, this leaves no overlay open, which is how a close takes effect.
  subState_ = std::move(requestedSubState_);
  // An overlay asked for by the close callback is served right here.
  requestSubStateReset_ = false;
  if (subState_) {
    subState_->parent_ = this;
    // create runs only on an overlay's first opening, so one opened again keeps what it built.
    if (!subState_->created_) {
      subState_->created_ = true;
      subState_->create();
    }
    if (subState_ && subState_->openCallback) subState_->openCallback();
  }
}

}  // namespace engine
