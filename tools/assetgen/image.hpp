#pragma once
// An RGBA float raster with straight alpha; every picture is drawn into one of these.
#include <string>
#include <vector>

#include "tools/assetgen/color.hpp"

namespace assetgen {

class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = {});

  int width() const { return w_; }
  int height() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  Color& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Color& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Source-over compositing of c with extra coverage cov (0..1).
  void blend(int x, int y, Color c, float cov = 1.0f);
  // Draws src with its top-left corner at (dx, dy), source-over.
  void draw(const Image& src, int dx, int dy, float opacity = 1.0f);
  Image flippedX() const;
  Image flippedY() const;
  Image crop(int x, int y, int width, int height) const;
  // Nearest-neighbour or box scaling to a new size.
  Image resized(int width, int height) const;

  // 8-bit RGBA, rows top to bottom.
  std::vector<unsigned char> toRgba8() const;
  static Image fromRgba8(const unsigned char* data, int width, int height);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Color> px_;
};

// A silhouette outline: paints c wherever the picture's alpha lies within radius, under the picture.
Image outlined(const Image& src, Color c, float radius);
// Drop shadow on the ground: a soft ellipse under a sprite.
void groundShadow(Image& img, float cx, float cy, float rx, float ry, float alpha);

}  // namespace assetgen
