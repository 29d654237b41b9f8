#pragma once

#include "chat/talk_line.hpp"
#include "play/interactive_sprite.hpp"

namespace play {

// The character Pobi goes down the caves to find. From level 5 she waits where the exit would be; her
// talk ends the run, for the ending scene when Pobi gives her the ring in it, else back up.
class Velka : public InteractiveSprite {
 public:
  static constexpr const char* PICTURE = "assets/images/velka.png";
  static constexpr int FRAME_WIDTH = 76;
  static constexpr int FRAME_HEIGHT = 78;

  explicit Velka(const LevelGroups& groups);

  void update(double elapsed) override;
  // Opens her talk on the level; the talk may spend the ring before its first line.
  void interact() override;

  // Chooses her talk by the saved record, and changes the record as the talk tells.
  chat::Talk getChat();
  // The talk's completion: leave the level at the next update.
  void endGame();

  bool requestEnd = false;
  bool trueEnd = false;
};

}  // namespace play
