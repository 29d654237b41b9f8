#pragma once
// Painting shapes into images: flat fills, paints (colour per pixel), strokes and toon parts
// shaded from the house light (top left).
#include <functional>

#include "tools/assetgen/color.hpp"
#include "tools/assetgen/image.hpp"
#include "tools/assetgen/shape.hpp"

namespace assetgen {

// The one light of the whole set: from the upper left.
inline constexpr float LIGHT_X = -0.6f;
inline constexpr float LIGHT_Y = -0.8f;

using Paint = std::function<Color(float x, float y)>;

void fill(Image& img, const Shape& s, Color c);
void fill(Image& img, const Shape& s, const Paint& paint);
// A line of the given width centred on the shape's edge.
void stroke(Image& img, const Shape& s, Color c, float width);

struct ToonStyle {
  float line = 2.0f;  // outline width inside the edge
  float hi = 3.0f;    // highlight band toward the light
  float lo = 4.0f;    // shadow band away from the light
  bool drawLine = true;
};
// A cartoon part: outline, body colour, a highlight band on the lit side, a shadow band on the other.
void toon(Image& img, const Shape& s, const Tone& t, const ToonStyle& st = {});
// Same, with the body colour taken from a paint (textures), tones derived per pixel.
void toonPaint(Image& img, const Shape& s, const Paint& body, Color line, const ToonStyle& st = {});

// Vertical gradient through evenly spaced stops.
Paint vgradient(float y0, float y1, std::vector<Color> stops);
Color gradientAt(const std::vector<Color>& stops, float t);

}  // namespace assetgen
