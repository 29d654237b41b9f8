/*
 * Float RGBA raster with straight alpha, stored row-major in px_ at index y * width + x. Drawing
 * goes through blend, which clips to the bounds and composites source-over; draw, outlined and
 * groundShadow build on it. The other methods make new images by flipping, cropping or
 * box-filtered resizing, and toRgba8 and fromRgba8 convert to and from 8-bit RGBA.
 */
#include "tools/assetgen/image.hpp"

#include <cmath>

namespace assetgen {

Image::Image(int width, int height, Color fill)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, fill) {}

void Image::blend(int x, int y, Color c, float cov) {
  if (!inside(x, y)) return;
  float sa = c.a * clamp01(cov);
  if (sa <= 0) return;
  Color& d = at(x, y);
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) {
    d = {};
    return;
  }
  float k = d.a * (1 - sa);
  d.r = (c.r * sa + d.r * k) / oa;
  d.g = (c.g * sa + d.g * k) / oa;
  d.b = (c.b * sa + d.b * k) / oa;
  d.a = oa;
}

void Image::draw(const Image& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h_; ++y)
    for (int x = 0; x < src.w_; ++x) blend(dx + x, dy + y, src.at(x, y), opacity);
}

Image Image::flippedX() const {
  Image out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.at(w_ - 1 - x, y) = at(x, y);
  return out;
}

Image Image::flippedY() const {
  Image out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.at(x, h_ - 1 - y) = at(x, y);
  return out;
}

Image Image::crop(int x0, int y0, int width, int height) const {
  Image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inside(x0 + x, y0 + y)) out.at(x, y) = at(x0 + x, y0 + y);
  return out;
}

// Shrinking 128 to 64 wide gives sx 2, so each output pixel averages a 2x2 block. Enlarging keeps
// a one-pixel footprint, which is nearest-neighbour.
Image Image::resized(int width, int height) const {
  Image out(width, height);
  float sx = static_cast<float>(w_) / width, sy = static_cast<float>(h_) / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Box filter over the source footprint, alpha-weighted.
      int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
      int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      float r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int yy = y0; yy < y1 && yy < h_; ++yy)
        for (int xx = x0; xx < x1 && xx < w_; ++xx) {
          const Color& c = at(xx, yy);
          // Alpha weighting keeps the hidden colour of transparent pixels out of the edges.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
          ++n;
        }
      // A footprint with no alpha leaves the default pixel rather than dividing by zero.
      if (n == 0 || a <= 0) continue;
      out.at(x, y) = {r / a, g / a, b / a, a / n};
    }
  return out;
}

std::vector<unsigned char> Image::toRgba8() const {
  std::vector<unsigned char> out(px_.size() * 4);
  auto q = [](float v) { return static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Color& c = px_[i];
    // Pixels that round to alpha 0 get zero colour, so invisible pixels always write the same
    // bytes.
    bool clear = c.a * 255.0f < 0.5f;
    out[i * 4 + 0] = clear ? 0 : q(c.r);
    out[i * 4 + 1] = clear ? 0 : q(c.g);
    out[i * 4 + 2] = clear ? 0 : q(c.b);
    out[i * 4 + 3] = q(c.a);
  }
  return out;
}

Image Image::fromRgba8(const unsigned char* data, int width, int height) {
  Image out(width, height);
  for (size_t i = 0; i < out.px_.size(); ++i)
    out.px_[i] = {data[i * 4] / 255.0f, data[i * 4 + 1] / 255.0f, data[i * 4 + 2] / 255.0f,
                  data[i * 4 + 3] / 255.0f};
  return out;
}

Image outlined(const Image& src, Color c, float radius) {
  Image out(src.width(), src.height());
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          if (!src.inside(x + dx, y + dy)) continue;
          float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // Weight falls off linearly over the last pixel: with radius 2, a pixel at distance 2
          // counts half and one at 2.5 not at all.
          float w = clamp01(radius + 0.5f - d);
          best = std::max(best, src.at(x + dx, y + dy).a * w);
        }
      if (best > 0) out.at(x, y) = withAlpha(c, best * c.a);
    }
  out.draw(src, 0, 0);
  return out;
}

void groundShadow(Image& img, float cx, float cy, float rx, float ry, float alpha) {
  for (int y = static_cast<int>(cy - ry - 2); y <= cy + ry + 2; ++y)
    for (int x = static_cast<int>(cx - rx - 2); x <= cx + rx + 2; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = std::sqrt(dx * dx + dy * dy);
      // Full strength within 0.55 of the radii, fading out at the ellipse's rim.
      img.blend(x, y, Color{0.05f, 0.02f, 0.08f, alpha}, smoothstep(1.0f, 0.55f, d));
    }
}

}  // namespace assetgen
