#pragma once

// Where Restart leads, from the settings overlay in a cave and from the
// game-over overlay alike: back to the hub, counting an attempt.
class Restart {
 public:
  Restart() = delete;

  // Asks for the switch; the screen below fades out first. A second request
  // while the screen is already on its way out does nothing, so the next
  // screen is built only once.
  static void toHub();
};
