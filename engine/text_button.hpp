#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/sprite.hpp"
#include "engine/text.hpp"

namespace engine {

// A clickable sprite with a text label. Each update reads the pointer: over the
// button it is highlighted, pressed while held over it, and releasing over it
// after pressing on it is the click (onUp).
class TextButton : public Sprite {
 public:
  static constexpr int NORMAL = 0;
  static constexpr int HIGHLIGHT = 1;
  static constexpr int PRESSED = 2;

  // The pointer in game-area screen pixels, as of this step.
  struct PointerState {
    double x = -1e9;
    double y = -1e9;
    bool pressed = false;
    bool justPressed = false;
    bool justReleased = false;
  };
  // Where buttons read the pointer; unset means no pointer at all.
  static std::function<PointerState()> pointerSource;
  // The camera's scroll, for buttons that scroll with the world; unset means (0, 0).
  static std::function<Point()> cameraScroll;

  TextButton(double x = 0, double y = 0, const std::string& label = "",
             std::function<void()> onClick = nullptr);
  ~TextButton() override;

  // Loading a face sizes the button to it and spreads the label across its width.
  TextButton& loadGraphic(const std::string& path, bool animated = false, int frameWidth = 0,
                          int frameHeight = 0);
  TextButton& loadTexture(std::shared_ptr<Texture> texture, bool animated = false, int frameWidth = 0,
                          int frameHeight = 0);
  TextButton& makeGraphic(int w, int h, Color color = colors::WHITE);
  TextButton& setFace(const std::string& path) { return loadGraphic(path); }
  // Gives the label the button's width as its field, centred.
  void fitLabel();
  // Puts the label at the button's position plus the current state's offset.
  void updateLabelPosition();

  void setPosition(double newX, double newY) override;
  void update(double elapsed) override;
  void draw(Renderer& renderer) override;

  int status = NORMAL;
  std::unique_ptr<Text> label;
  // Per state (NORMAL, HIGHLIGHT, PRESSED): where the label sits relative to
  // the button, and how opaque it is.
  std::array<Point, 3> labelOffsets{Point{0, 0}, Point{0, 0}, Point{0, 1}};
  std::array<double, 3> labelAlphas{0.8, 1.0, 0.5};

  std::function<void()> onDown;
  std::function<void()> onUp;
  std::function<void()> onOver;
  std::function<void()> onOut;

  static constexpr int LABEL_SIZE = 16;
  static constexpr Color LABEL_COLOR = 0xFF333333;

 private:
  void updatePointer();
  bool pointerOver(const PointerState& p) const;

  // The current press started on this button.
  bool pressedHere_ = false;
};

}  // namespace engine
