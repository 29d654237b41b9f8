/*
 * Builds shapes as closures that return a signed distance in pixels (negative inside), each paired
 * with a bounding box. Primitives build the closure directly. Combinators and transforms capture
 * existing Shapes by value in new lambdas, so a composite is a tree of functions evaluated again
 * at every sample point. Each builder also derives its box from its inputs' boxes.
 */
#include "tools/assetgen/shape.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

Box unite(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
Box meet(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Box pad(const Box& a, float p) {
  return {a.x0 - p, a.y0 - p, a.x1 + p, a.y1 + p};
}

// Projects p onto segment a-b, clamping t to [0,1] so points past an end measure to that endpoint.
// A zero-length segment uses t = 0. Example: p=(3,4), a=(0,0), b=(10,0) gives t=0.3 and distance
// 4.
float segDist(float px, float py, float ax, float ay, float bx, float by, float* tOut) {
  float dx = bx - ax, dy = by - ay;
  float l2 = dx * dx + dy * dy;
  float t = l2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0f, 1.0f) : 0.0f;
  if (tOut) *tOut = t;
  float qx = ax + dx * t - px, qy = ay + dy * t - py;
  return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

Shape circle(float cx, float cy, float r) {
  return Shape([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
               {cx - r, cy - r, cx + r, cy + r});
}

Shape ellipse(float cx, float cy, float rx, float ry) {
  return Shape(
      [=](float x, float y) {
        // Gradient-corrected implicit distance: close enough near the edge, which is all AA needs.
        float px = (x - cx) / rx, py = (y - cy) / ry;
        float k0 = std::sqrt(px * px + py * py);
        float qx = (x - cx) / (rx * rx), qy = (y - cy) / (ry * ry);
        float k1 = std::sqrt(qx * qx + qy * qy);
        // At the centre the gradient length is near zero, so the smaller radius is returned as the
        // inside depth instead of dividing.
        if (k1 < 1e-6f) return -std::min(rx, ry);
        // k0 - 1 is the implicit ellipse value, scaled by k0/k1 into pixels. Example: rx=ry=5 at
        // distance 10 gives k0=2 and k1=0.4, so 2*1/0.4 = 5.
        return k0 * (k0 - 1.0f) / k1;
      },
      {cx - rx, cy - ry, cx + rx, cy + ry});
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // Capping at the half-extents keeps the corner radius within half the width and height.
  float r = std::min({radius, hx, hy});
  return Shape(
      [=](float x, float y) {
        // Folds the point into one quadrant against a rectangle shrunk by r, then subtracts r to
        // round the corners.
        float qx = std::abs(x - cx) - (hx - r), qy = std::abs(y - cy) - (hy - r);
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
      },
      {x0, y0, x1, y1});
}

Shape capsule(float ax, float ay, float bx, float by, float ra, float rb) {
  float rm = std::max(ra, rb);
  return Shape(
      [=](float x, float y) {
        float t = 0;
        float d = segDist(x, y, ax, ay, bx, by, &t);
        // The radius is interpolated by the projection parameter, tapering from ra at a to rb at
        // b.
        return d - (ra + (rb - ra) * t);
      },
      {std::min(ax, bx) - rm, std::min(ay, by) - rm, std::max(ax, bx) + rm, std::max(ay, by) + rm});
}

Shape polygon(std::vector<Vec2> pts) {
  // The inverted sentinel box is replaced by the first vertex and grows to span them all.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec2& p : pts) b = unite(b, {p.x, p.y, p.x, p.y});
  return Shape(
      [pts = std::move(pts)](float x, float y) {
        float best = 1e9f;
        bool in = false;
        size_t n = pts.size();
        // j trails i, so the last pass closes the loop from the final vertex to the first. Each
        // edge crossing the horizontal line through y to the right of the point flips the inside
        // flag, giving the even-odd rule.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
          const Vec2& a = pts[i];
          const Vec2& c = pts[j];
          best = std::min(best, segDist(x, y, a.x, a.y, c.x, c.y, nullptr));
          if (((a.y > y) != (c.y > y)) && (x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x)) in = !in;
        }
        return in ? -best : best;
      },
      b);
}

Shape curve(Vec2 a, Vec2 c, Vec2 b, float r) {
  // Flattened into short segments; plenty for strokes a few pixels thick.
  constexpr int N = 16;
  // Samples the quadratic at 17 evenly spaced t values, making a 16-segment polyline.
  std::vector<Vec2> p(N + 1);
  for (int i = 0; i <= N; ++i) {
    float t = static_cast<float>(i) / N, u = 1 - t;
    p[i] = {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
  }
  Box bx{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec2& q : p) bx = unite(bx, {q.x, q.y, q.x, q.y});
  return Shape(
      [p, r](float x, float y) {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < p.size(); ++i)
          best = std::min(best, segDist(x, y, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, nullptr));
        // The stroke reaches r on each side of the polyline, so the box is padded by r.
        return best - r;
      },
      pad(bx, r));
}

Shape operator|(const Shape& a, const Shape& b) {
  return Shape([a, b](float x, float y) { return std::min(a(x, y), b(x, y)); },
               unite(a.bounds(), b.bounds()));
}
Shape operator&(const Shape& a, const Shape& b) {
  return Shape([a, b](float x, float y) { return std::max(a(x, y), b(x, y)); }, meet(a.bounds(), b.bounds()));
}
Shape operator-(const Shape& a, const Shape& b) {
  // Negating b's distance turns it inside out, and the result never leaves a, so a's box is kept.
  return Shape([a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); }, a.bounds());
}
Shape smoothUnion(const Shape& a, const Shape& b, float k) {
  return Shape(
      [a, b, k](float x, float y) {
        float da = a(x, y), db = b(x, y);
        // Where the distances differ by less than k, the h*(1-h) term pulls the value down to fill
        // the seam. Otherwise it is plain min. Example: da=db=0, k=2 gives h=0.5 and -0.5.
        float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
        return db + (da - db) * h - k * h * (1 - h);
      },
      pad(unite(a.bounds(), b.bounds()), k));
}
Shape grown(const Shape& s, float by) {
  // Only a positive by pads the box; shrinking keeps the original one.
  return Shape([s, by](float x, float y) { return s(x, y) - by; }, pad(s.bounds(), std::max(by, 0.0f)));
}
Shape rotated(const Shape& s, float angle, float px, float py) {
  float c = std::cos(angle), sn = std::sin(angle);
  // Bounds: rotate the four corners.
  const Box& b = s.bounds();
  Box out{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec2 q : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}}) {
    float dx = q.x - px, dy = q.y - py;
    float rx = px + dx * c - dy * sn, ry = py + dx * sn + dy * c;
    out = unite(out, {rx, ry, rx, ry});
  }
  return Shape(
      [s, c, sn, px, py](float x, float y) {
        float dx = x - px, dy = y - py;
        // Samples the source at the point turned by -angle about the pivot, which turns the shape
        // by +angle.
        return s(px + dx * c + dy * sn, py - dx * sn + dy * c);
      },
      out);
}
Shape moved(const Shape& s, float dx, float dy) {
  const Box& b = s.bounds();
  return Shape([s, dx, dy](float x, float y) { return s(x - dx, y - dy); },
               {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy});
}
Shape scaled(const Shape& s, float k, float px, float py) {
  const Box& b = s.bounds();
  // Multiplying by k converts the source distance back to output pixels. Example: k=2 about the
  // origin, a radius-5 circle queried at (20,0) samples (10,0) and returns 10.
  return Shape([s, k, px, py](float x, float y) { return s(px + (x - px) / k, py + (y - py) / k) * k; },
               {px + (b.x0 - px) * k, py + (b.y0 - py) * k, px + (b.x1 - px) * k, py + (b.y1 - py) * k});
}
Shape mirroredX(const Shape& s, float axis) {
  const Box& b = s.bounds();
  // Reflecting swaps the box's left and right edges.
  return Shape([s, axis](float x, float y) { return s(2 * axis - x, y); },
               {2 * axis - b.x1, b.y0, 2 * axis - b.x0, b.y1});
}
Shape roughened(const Shape& s, std::function<float(float, float)> offset, float maxOffset) {
  return Shape([s, offset](float x, float y) { return s(x, y) + offset(x, y); }, pad(s.bounds(), maxOffset));
}

Shape sparkle(float x, float y, float r, float pinch) {
  // The eight vertices alternate between four tips at r on the axes and four inner corners at (±p,
  // ±p), so a smaller pinch makes thinner arms.
  const float p = r * pinch;
  return polygon({{x, y - r},
                  {x + p, y - p},
                  {x + r, y},
                  {x + p, y + p},
                  {x, y + r},
                  {x - p, y + p},
                  {x - r, y},
                  {x - p, y - p}});
}

}  // namespace assetgen
