#pragma once

namespace engine {

// Where the game area lands in the window: scaled to fit, centred, with bars
// where SDL puts them for a logical size, so that a window looks and maps the
// mouse the same whichever way it is drawn.
struct Letterbox {
  // The game area's size (0: none yet, drawn in window pixels).
  int logicalWidth = 0, logicalHeight = 0;
  // The window's drawable size as the window system has it (0: as SDL has it).
  int outputWidth = 0, outputHeight = 0;

  // The game area's place in a window of some size, and its scale from
  // game-area to window pixels.
  struct Place {
    int x = 0, y = 0, w = 0, h = 0;
    float scale = 1;
  };
  Place placeIn(int windowWidth, int windowHeight) const;
  // True when there is a game area to place.
  bool hasArea() const { return logicalWidth > 0 && logicalHeight > 0; }
  // A window position in a window of that size as a game-area position.
  void windowToGameArea(int windowWidth, int windowHeight, int& x, int& y) const;
};

}  // namespace engine
