/*
 * Rasterises shapes by sampling the value each shape returns at pixel centres inside its padded
 * bounding box, treating it as a signed distance (negative inside), and blending with coverage
 * derived from it. fill, stroke and toonImpl share the forBox walk. toon and toonPaint differ only
 * in how each pixel's Tone is chosen. toonImpl samples the shape again at points shifted along the
 * light to pick shadow, highlight and outline. vgradient wraps gradientAt in a Paint closure.
 */
#include "tools/assetgen/paint.hpp"

#include <cmath>

namespace assetgen {
namespace {

template <typename F>
void forBox(const Image& img, const Box& b, float padPx, F&& f) {
  // Clamping lets shapes lie partly or wholly off the canvas; a box fully outside gives x0 > x1 or
  // y0 > y1, and no pixel is visited.
  int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - padPx)));
  int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - padPx)));
  int x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(b.x1 + padPx)));
  int y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(b.y1 + padPx)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) f(x, y, x + 0.5f, y + 0.5f);
}

}  // namespace

void fill(Image& img, const Shape& s, Color c) {
  forBox(img, s.bounds(), 1, [&](int x, int y, float fx, float fy) {
    // Coverage ramps over one pixel: d ≤ -0.5 is full, d ≥ 0.5 is none, and the edge itself is
    // 0.5.
    float cov = clamp01(0.5f - s(fx, fy));
    if (cov > 0) img.blend(x, y, c, cov);
  });
}

void fill(Image& img, const Shape& s, const Paint& paint) {
  forBox(img, s.bounds(), 1, [&](int x, int y, float fx, float fy) {
    float cov = clamp01(0.5f - s(fx, fy));
    if (cov > 0) img.blend(x, y, paint(fx, fy), cov);
  });
}

void stroke(Image& img, const Shape& s, Color c, float width) {
  forBox(img, s.bounds(), width + 1, [&](int x, int y, float fx, float fy) {
    // With width 2, cov = 1.5 - |d|: full for |d| ≤ 0.5 and none beyond 1.5, so the line straddles
    // the edge.
    float cov = clamp01(width * 0.5f + 0.5f - std::abs(s(fx, fy)));
    if (cov > 0) img.blend(x, y, c, cov);
  });
}

namespace {

void toonImpl(Image& img, const Shape& s, const std::function<Tone(float, float)>& toneAt,
              const ToonStyle& st) {
  forBox(img, s.bounds(), 1, [&](int x, int y, float fx, float fy) {
    float d = s(fx, fy);
    float cov = clamp01(0.5f - d);
    if (cov <= 0) return;
    Tone t = toneAt(fx, fy);
    Color c = t.mid;
    // Near the edge that faces away from the light: stepping away from the light leaves the shape.
    float dl = s(fx - LIGHT_X * st.lo, fy - LIGHT_Y * st.lo);
    // Shadow is full once the point stepped st.lo away from the light lies 0.5 outside, so the
    // band is about st.lo pixels deep.
    c = mix(c, t.lo, clamp01(0.5f + dl));
    float dh = s(fx + LIGHT_X * st.hi, fy + LIGHT_Y * st.hi);
    // The (0.5 - dl) factor drops the highlight where the shadow test already fires, so thin parts
    // take no highlight inside the shadow band.
    c = mix(c, t.hi, clamp01(0.5f + dh) * clamp01(0.5f - dl));
    if (st.drawLine) c = mix(c, t.line, clamp01(d + st.line + 0.5f));
    img.blend(x, y, c, cov);
  });
}

}  // namespace

void toon(Image& img, const Shape& s, const Tone& t, const ToonStyle& st) {
  toonImpl(
      img, s, [&](float, float) { return t; }, st);
}

void toonPaint(Image& img, const Shape& s, const Paint& body, Color line, const ToonStyle& st) {
  toonImpl(
      img, s,
      [&](float x, float y) {
        Color m = body(x, y);
        // Tones are derived from the local paint colour, so textured bodies keep shading relative
        // to each pixel.
        return Tone{lighter(m, 0.3f), m, darker(m, 0.35f), line};
      },
      st);
}

Color gradientAt(const std::vector<Color>& stops, float t) {
  // One stop is returned as is; the code below needs at least two.
  if (stops.size() == 1) return stops[0];
  t = clamp01(t) * (stops.size() - 1);
  // Clamping i makes t = 1 use the last segment: with 3 stops, t scales to 2, i = 1, and the
  // result is mix(stops[1], stops[2], 1).
  size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
  return mix(stops[i], stops[i + 1], t - i);
}

Paint vgradient(float y0, float y1, std::vector<Color> stops) {
  // The stops vector is copied into the closure, so the Paint owns its colours.
  return [=](float, float y) { return gradientAt(stops, (y - y0) / (y1 - y0)); };
}

}  // namespace assetgen
