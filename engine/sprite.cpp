/*
 * Loads a sprite's picture from the asset cache and draws either one frame of it or, for a
 * solid-colour texture with no rotation, a filled rectangle. loadGraphic picks the plain or the
 * padded framed image and hands it to loadTexture, which sets the frame size, puts the animation
 * back on frame 0, sizes the hitbox to one frame, clears the offset and centres the origin.
 * updateHitbox, centerOffsets, setGraphicSize and draw all work from frameWidth and frameHeight,
 * so they rely on a graphic having been loaded first.
 */
#include "engine/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace engine {

Sprite::Sprite(double x_, double y_) : Object(x_, y_) {}

Sprite::Sprite(double x_, double y_, const std::string& graphicPath) : Object(x_, y_) {
  loadGraphic(graphicPath);
}

Sprite& Sprite::loadGraphic(const std::string& path, bool animated, int fw, int fh) {
  // Without animated the frame sizes passed in are ignored and the whole image is one frame.
  if (!animated) return loadTexture(Assets::instance().image(path), false, fw, fh);
  // Frames are drawn from a padded copy of the sheet, so none ever shows a sliver of its neighbour.
  if (fw <= 0 || fh <= 0) {
    const auto plain = Assets::instance().image(path);
    const int th = plain ? plain->height() : 1;
    if (fw <= 0) fw = fh > 0 ? fh : th;
    if (fh <= 0) fh = th;
  }
  return loadTexture(Assets::instance().framedImage(path, fw, fh), true, fw, fh);
}

Sprite& Sprite::loadTexture(std::shared_ptr<Texture> texture, bool animated, int fw, int fh) {
  graphic_ = std::move(texture);
  // With no texture both sides count as 1, so an unanimated sprite whose picture is missing gets a
  // 1x1 frame.
  const int tw = graphic_ ? graphic_->width() : 1;
  const int th = graphic_ ? graphic_->height() : 1;
  if (animated) {
    // Same defaults as loadGraphic, repeated for callers that hand over a texture directly.
    if (fw <= 0) fw = fh > 0 ? fh : th;
    if (fh <= 0) fh = th;
    // A missing sheet still gets the frame size the caller asked for.
    frameWidth = fw;
    frameHeight = fh;
  } else {
    frameWidth = tw;
    frameHeight = th;
  }
  // Size, offset and origin are all reset, so hitbox changes made for an earlier picture do not
  // carry over.
  animation.setFrameIndex(0);
  setSize(frameWidth, frameHeight);
  offset = {0, 0};
  centerOrigin();
  return *this;
}

Sprite& Sprite::makeGraphic(int w, int h, Color c) {
  // Cached by size and colour: a full-screen veil is made once.
  return loadTexture(Assets::instance().solid(w, h, c));
}

int Sprite::numFrames() const {
  if (!graphic_ || frameWidth <= 0 || frameHeight <= 0) return 1;
  // Only whole frames count and leftover pixels are dropped: a 100x32 sheet with 32x32 frames
  // gives 3.
  const int cols = graphic_->width() / frameWidth;
  const int rows = graphic_->height() / frameHeight;
  return cols * rows > 0 ? cols * rows : 1;
}

void Sprite::updateHitbox() {
  const double w = std::abs(scale.x) * frameWidth;
  const double h = std::abs(scale.y) * frameHeight;
  setSize(w, h);
  // A 32-wide frame at scale 2 gives width 64 and offset.x -16; drawn at x+16 and scaled about
  // origin 16, the picture covers x to x+64, matching the box.
  offset = {-0.5 * (w - frameWidth), -0.5 * (h - frameHeight)};
  centerOrigin();
}

void Sprite::centerOffsets(bool adjustPosition) {
  // Centres the frame on the hitbox; with adjustPosition the sprite also moves by that offset.
  offset = {(frameWidth - width) * 0.5, (frameHeight - height) * 0.5};
  if (adjustPosition) {
    x += offset.x;
    y += offset.y;
  }
}

void Sprite::setGraphicSize(double w, double h) {
  // A non-positive side takes the other side's factor, keeping proportions: a 32x16 frame with
  // w=64, h=0 gets scale 2,2. Only scale changes here; the hitbox keeps its size until
  // updateHitbox.
  if (w <= 0 && h <= 0) return;
  const double nx = w / frameWidth;
  const double ny = h / frameHeight;
  scale = {w > 0 ? nx : ny, h > 0 ? ny : nx};
}

void Sprite::update(double elapsed) {
  Object::update(elapsed);
  animation.update(elapsed);
}

void Sprite::draw(Renderer& renderer) {
  if (!visible || !exists || !graphic_ || alpha <= 0) return;
  const Point p = screenPosition(renderer.camera());
  if (graphic_->solidColor && angle == 0) {
    // One colour: a filled rectangle, far cheaper than a scaled picture.
    const Color c = *graphic_->solidColor;
    const double sx = std::abs(scale.x), sy = std::abs(scale.y);
    const double w = frameWidth * sx, h = frameHeight * sy;
    // Scaling about the origin moves the left edge by origin*(1-scale), the same place a scaled
    // texture would land.
    const double left = p.x - offset.x + origin.x * (1 - sx), top = p.y - offset.y + origin.y * (1 - sy);
    // Multiplies two 0..255 channels: 255 and 128 give 128.
    const auto channel = [](std::uint8_t a, std::uint8_t b) { return static_cast<Color>(a * b / 255); };
    // Adding 0.5 before the cast rounds to the nearest value.
    const auto a = static_cast<Color>(std::clamp(alphaOf(c) * alpha, 0.0, 255.0) + 0.5);
    const Color fill = (a << 24) | (channel(redOf(c), redOf(color)) << 16) |
                       (channel(greenOf(c), greenOf(color)) << 8) | channel(blueOf(c), blueOf(color));
    renderer.fillRect({left, top, w, h}, fill);
    return;
  }
  Renderer::DrawParams d;
  const int cols = frameWidth > 0 ? graphic_->width() / frameWidth : 1;
  const int frame = animation.frameIndex();
  // When frames cannot be cut, the frame index runs past the last frame, or the texture is a
  // placeholder, the top-left frame-sized region is drawn instead.
  if (cols > 0 && frameWidth > 0 && frameHeight > 0 && frame < numFrames() && !graphic_->placeholder) {
    d.source = graphic_->frameRect(frame, frameWidth, frameHeight);
  } else {
    d.source = {0, 0, static_cast<double>(std::min(frameWidth, graphic_->width())),
                static_cast<double>(std::min(frameHeight, graphic_->height()))};
  }
  d.x = p.x - offset.x;
  d.y = p.y - offset.y;
  d.scaleX = scale.x;
  d.scaleY = scale.y;
  d.originX = origin.x;
  d.originY = origin.y;
  d.angle = angle;
  // Sprite and animation flips combine by exclusive or, so when both are set the picture is not
  // flipped.
  d.flipX = flipX != animation.flipX();
  d.flipY = flipY != animation.flipY();
  d.alpha = alpha;
  d.tint = color;
  // When drawable() gives nothing, nothing is drawn.
  if (const Texture* drawn = graphic_->drawable()) renderer.drawTexture(*drawn, d);
}

}  // namespace engine
