#pragma once

#include <memory>
#include <string>

#include "engine/animation_controller.hpp"
#include "engine/object.hpp"

namespace engine {

class Texture;

// An object with a picture: a whole image, a sheet of frames, or a solid colour.
class Sprite : public Object {
 public:
  explicit Sprite(double x = 0, double y = 0);
  Sprite(double x, double y, const std::string& graphicPath);

  // Loads a picture from the asset cache; with animated, cut it into frames of
  // frameWidth x frameHeight (0 means square frames of the picture's height).
  Sprite& loadGraphic(const std::string& path, bool animated = false, int frameWidth = 0,
                      int frameHeight = 0);
  Sprite& loadTexture(std::shared_ptr<Texture> texture, bool animated = false, int frameWidth = 0,
                      int frameHeight = 0);
  Sprite& makeGraphic(int w, int h, Color color = colors::WHITE);

  // Hitbox = scaled frame size, offset so the picture stays centred on it.
  void updateHitbox();
  void centerOffsets(bool adjustPosition = false);
  void centerOrigin() { origin = {frameWidth * 0.5, frameHeight * 0.5}; }
  void setGraphicSize(double w, double h = 0);

  void update(double elapsed) override;
  void draw(Renderer& renderer) override;

  int numFrames() const;
  const std::shared_ptr<Texture>& graphic() const { return graphic_; }

  // Read by every step (the rest mostly when drawing): kept next to the
  // object's motion fields.
  double alpha = 1;
  AnimationController animation;
  int frameWidth = 0;
  int frameHeight = 0;
  Point offset;
  Point origin;
  Point scale{1, 1};
  bool flipX = false;
  bool flipY = false;
  Color color = colors::WHITE;

 protected:
  std::shared_ptr<Texture> graphic_;
};

}  // namespace engine
