#pragma once

#include "chat/abstract_cutscene_sub_state.hpp"

namespace chat {

// The last scene, after Pobi gave Velka the ring: two lines and "The End", then back to the title.
// Used as a whole screen.
class EndingCutscene : public AbstractCutsceneSubState {
 public:
  static constexpr const char* BACKGROUND = "assets/images/scene/ed_background.jpg";

  EndingCutscene();

  void create() override;
  void close() override;

  static Talk getLines();
};

}  // namespace chat
