#pragma once

#include <string>

#include "chat/abstract_cutscene_sub_state.hpp"

namespace engine {
class Sprite;
}

namespace chat {

// A new game opens here: behind closed eyelids Pobi wakes, yawns, the eyelids open and Lirrel slides
// in. Used as a whole screen; its close moves on to the next screen, without fades.
class OpeningCutscene : public AbstractCutsceneSubState {
 public:
  static constexpr const char* BACKGROUND = "assets/images/scene/op_background.jpg";
  static constexpr const char* EYELID = "assets/images/scene/op_eyelid.png";
  static constexpr const char* LIRREL = "assets/images/scene/op_lirrel.png";
  static constexpr double EYES_OPEN_SECONDS = 2;
  static constexpr double SLIDE_SECONDS = 0.3;

  OpeningCutscene();

  void create() override;
  void close() override;
  void onAction() override;
  const TalkLine* startNextLine() override;

  // "sky" opens the eyes, "lirrel" slides her in; anything else does nothing.
  void doShow(const std::string& show);
  static Talk getLines();

  engine::Sprite* eyeTop = nullptr;
  engine::Sprite* eyeBottom = nullptr;
  engine::Sprite* lirrel = nullptr;
};

}  // namespace chat
