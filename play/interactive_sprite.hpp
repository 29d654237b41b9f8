#pragma once

#include <memory>

#include "play/group_aware_sprite.hpp"

namespace play {

class Callout;

// A character Pobi can talk to from one of the four cells next to it. Puts a callout into the character
// group that shows while Pobi stands next to it; the player's action calls interact then.
class InteractiveSprite : public GroupAwareSprite {
 public:
  explicit InteractiveSprite(const LevelGroups& groups);
  ~InteractiveSprite() override;

  // Refreshes nextToPobi; overrides run this first.
  void update(double elapsed) override;
  // Opens the character's talk; nothing here.
  virtual void interact();

  // True when Pobi's cell shares an edge with this character's cell (the centre of its hitbox).
  static bool isNextTo(int cellX, int cellY, int pobiX, int pobiY);

  Callout* callout() const { return callout_; }

  bool nextToPobi = false;

 private:
  friend class Callout;

  Callout* callout_ = nullptr;
  // Only without a character group to put the callout in.
  std::unique_ptr<Callout> calloutOwned_;
};

}  // namespace play
