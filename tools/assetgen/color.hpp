#pragma once
// Straight-alpha float colour and the palette helpers every family uses.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

inline float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

inline Color rgb(uint32_t hex, float a = 1.0f) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, a};
}
inline Color withAlpha(Color c, float a) {
  return {c.r, c.g, c.b, a};
}
inline Color mix(Color x, Color y, float t) {
  return {lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t)};
}
inline Color scaleRgb(Color c, float k) {
  return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a};
}

// Shadows drift toward cool purple and highlights toward warm yellow: the usual pixel-art ramp.
inline Color darker(Color c, float t) {
  return mix(c, Color{0.16f, 0.10f, 0.28f, c.a}, t);
}
inline Color lighter(Color c, float t) {
  return mix(c, Color{1.0f, 0.97f, 0.80f, c.a}, t);
}

// Three tones plus a line colour: what a toon-painted part is made of.
struct Tone {
  Color hi, mid, lo, line;
};
inline Tone toneOf(uint32_t mid, Color line, float hiT = 0.35f, float loT = 0.38f) {
  Color m = rgb(mid);
  return {lighter(m, hiT), m, darker(m, loT), line};
}

}  // namespace assetgen
