#pragma once

#include <functional>
#include <optional>

#include "engine/state.hpp"
#include "engine/transition_data.hpp"

namespace engine {

// A screen that fades in when created and fades out before a switch. The
// defaults are copied when the screen is constructed.
class TransitionableState : public State {
 public:
  explicit TransitionableState(std::optional<TransitionData> transIn = std::nullopt,
                               std::optional<TransitionData> transOut = std::nullopt);

  static std::optional<TransitionData> defaultTransIn;
  static std::optional<TransitionData> defaultTransOut;

  void create() override;
  void startOutro(std::function<void()> onOutroComplete) override;
  // The fade-in has ended (or there was none): closes the fade overlay.
  virtual void finishTransIn();

  bool hasTransIn() const { return transIn.has_value() && transIn->type != TransitionType::NONE; }
  bool hasTransOut() const { return transOut.has_value() && transOut->type != TransitionType::NONE; }
  bool exiting() const { return exiting_; }

  std::optional<TransitionData> transIn;
  std::optional<TransitionData> transOut;

 private:
  bool exiting_ = false;
};

}  // namespace engine
