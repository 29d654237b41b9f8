#pragma once
// Shapes as signed distance functions in pixels (negative inside) with a bounding box, so that
// every edge can be anti-aliased, outlined and shaded from the same function.
#include <functional>
#include <vector>

namespace assetgen {

struct Vec2 {
  float x = 0, y = 0;
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Shape {
 public:
  Shape() = default;
  Shape(std::function<float(float, float)> f, Box bounds) : f_(std::move(f)), bounds_(bounds) {}
  float operator()(float x, float y) const { return f_(x, y); }
  const Box& bounds() const { return bounds_; }
  bool empty() const { return !f_; }

 private:
  std::function<float(float, float)> f_;
  Box bounds_;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
// A segment with a radius that runs from ra at a to rb at b.
Shape capsule(float ax, float ay, float bx, float by, float ra, float rb);
inline Shape capsule(float ax, float ay, float bx, float by, float r) {
  return capsule(ax, ay, bx, by, r, r);
}
Shape polygon(std::vector<Vec2> pts);
// A four-pointed sparkle of radius r; pinch sets how thin its arms are.
Shape sparkle(float x, float y, float r, float pinch = 0.3f);
// Thick quadratic curve from a through control c to b.
Shape curve(Vec2 a, Vec2 c, Vec2 b, float r);

Shape operator|(const Shape& a, const Shape& b);  // union
Shape operator&(const Shape& a, const Shape& b);  // intersection
Shape operator-(const Shape& a, const Shape& b);  // a without b
Shape smoothUnion(const Shape& a, const Shape& b, float k);
Shape grown(const Shape& s, float by);
// Rotation (radians) about (px, py).
Shape rotated(const Shape& s, float angle, float px, float py);
Shape moved(const Shape& s, float dx, float dy);
// Uniform scale about (px, py).
Shape scaled(const Shape& s, float k, float px, float py);
// Mirror across the vertical line x = axis.
Shape mirroredX(const Shape& s, float axis);
// Edge displaced by a noise function (in pixels), for rough rock and leaves.
Shape roughened(const Shape& s, std::function<float(float, float)> offset, float maxOffset);

}  // namespace assetgen
