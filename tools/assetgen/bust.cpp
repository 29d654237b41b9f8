#include "tools/assetgen/bust.hpp"

#include <cmath>

#include "tools/assetgen/noise.hpp"

namespace assetgen {
namespace {

struct Ctx {
  Image& img;
  const BustLayout& lay;
  const Expression& ex;
  Color line;
  float R, fx, hy;  // head radius, face centre x, head centre y
  ToonStyle part;
  Tone tn(uint32_t mid) const { return toneOf(mid, line); }
};

void star(Image& img, float x, float y, float r, Color c) {
  fill(img, sparkle(x, y, r, 0.3f), c);
}

// Shoulders and chest down past the bottom edge.
Shape torso(const Ctx& c, float widen) {
  float R = c.R, top = c.hy + R * 0.78f, bot = c.lay.height + 40.0f;
  Shape body = polygon({{c.fx - R * 0.5f, top},
                        {c.fx + R * 0.5f, top},
                        {c.fx + R * (1.15f + widen), top + R * 0.75f},
                        {c.fx + R * (1.3f + widen), bot},
                        {c.fx - R * (1.3f + widen), bot},
                        {c.fx - R * (1.15f + widen), top + R * 0.75f}});
  return smoothUnion(body, ellipse(c.fx, top + R * 0.55f, R * (1.1f + widen), R * 0.45f), R * 0.25f);
}

void neck(const Ctx& c, const Tone& skin) {
  toon(c.img,
       roundRect(c.fx - c.R * 0.22f, c.hy + c.R * 0.5f, c.fx + c.R * 0.22f, c.hy + c.R * 1.05f, c.R * 0.1f),
       skin, c.part);
}

void face(const Ctx& c, Color iris, Color blush) {
  float R = c.R, ey = c.lay.eyeY;
  Color ink = darker(c.line, 0.5f);
  float look = c.lay.lookRight ? 1.0f : -1.0f;
  for (float side : {-1.0f, 1.0f}) {
    float ex = c.fx + side * R * 0.42f;
    // Brows.
    float by = ey - R * (c.ex.surprised ? 0.36f : 0.3f);
    fill(c.img,
         curve({ex - R * 0.13f, by + R * 0.03f}, {ex, by - R * 0.04f}, {ex + R * 0.13f, by + R * 0.03f},
               R * 0.018f),
         ink);
    if (c.ex.eyesClosed) {
      stroke(c.img, curve({ex - R * 0.17f, ey}, {ex, ey + R * 0.13f}, {ex + R * 0.17f, ey}, 0.01f), ink,
             R * 0.035f);
      stroke(c.img,
             curve({ex - R * 0.17f, ey}, {ex - R * 0.2f, ey - R * 0.02f}, {ex - R * 0.22f, ey - R * 0.05f},
                   0.01f),
             ink, R * 0.02f);
      continue;
    }
    float rx = R * 0.16f, ry = R * (c.ex.surprised ? 0.23f : 0.2f);
    fill(c.img, ellipse(ex, ey, rx + R * 0.02f, ry + R * 0.02f), ink);
    fill(c.img, ellipse(ex, ey, rx, ry), rgb(0xFFFFFF));
    float ix = ex + look * R * 0.04f, iy = ey + R * 0.02f;
    float irx = rx * 0.78f, iry = ry * 0.85f;
    Shape irisS = ellipse(ix, iy, irx, iry) & ellipse(ex, ey, rx, ry);
    fill(c.img, irisS, vgradient(iy - iry, iy + iry, {darker(iris, 0.55f), iris, lighter(iris, 0.35f)}));
    fill(c.img, ellipse(ix, iy + R * 0.01f, irx * 0.45f, iry * 0.5f) & irisS, darker(iris, 0.75f));
    // Upper lid line, thick, and two highlights.
    fill(c.img,
         (ellipse(ex, ey, rx + R * 0.03f, ry + R * 0.03f) - ellipse(ex, ey + R * 0.03f, rx + R * 0.02f, ry)) &
             roundRect(ex - R, ey - R, ex + R, ey, 0),
         ink);
    fill(c.img, circle(ix - look * rx * 0.3f, iy - iry * 0.4f, R * 0.045f), rgb(0xFFFFFF));
    fill(c.img, circle(ix + look * rx * 0.3f, iy + iry * 0.35f, R * 0.022f), rgb(0xFFFFFF));
  }
  // Blush and nose.
  for (float side : {-1.0f, 1.0f})
    fill(c.img, ellipse(c.fx + side * R * 0.55f, ey + R * 0.27f, R * 0.13f, R * 0.07f), blush);
  fill(c.img, ellipse(c.fx + look * R * 0.02f, ey + R * 0.24f, R * 0.02f, R * 0.015f), withAlpha(ink, 0.6f));
  float my = ey + R * 0.45f;
  if (c.ex.mouthOpen) {
    Shape m = ellipse(c.fx, my + R * 0.02f, R * 0.11f, R * 0.09f) &
              roundRect(c.fx - R, my - R * 0.04f, c.fx + R, my + R, 0);
    m = smoothUnion(m, ellipse(c.fx, my, R * 0.11f, R * 0.03f), R * 0.02f);
    fill(c.img, grown(m, R * 0.015f), ink);
    fill(c.img, m, rgb(0x8A2030));
    fill(c.img, ellipse(c.fx, my + R * 0.08f, R * 0.07f, R * 0.04f) & m, rgb(0xF07A8A));
  } else {
    stroke(c.img,
           curve({c.fx - R * 0.08f, my - R * 0.01f}, {c.fx, my + R * 0.05f},
                 {c.fx + R * 0.08f, my - R * 0.01f}, 0.01f),
           ink, R * 0.025f);
  }
}

// ---- per character ----

void pobi(Ctx& c) {
  float R = c.R;
  Tone red = c.tn(0xE0473A), skin = c.tn(0xFFDCC0), scarf = c.tn(0xF6C545), hair = c.tn(0x8A4A2A),
       capeT = c.tn(0xB8302A);
  toon(c.img, torso(c, 0.1f), capeT, c.part);
  toon(c.img, torso(c, -0.05f) & roundRect(0, c.hy + R * 0.9f, c.lay.width, c.lay.height + 50.0f, 0), red,
       c.part);
  neck(c, skin);
  // Scarf knot.
  toon(c.img, ellipse(c.fx, c.hy + R * 0.98f, R * 0.62f, R * 0.2f), scarf, c.part);
  toon(c.img,
       polygon({{c.fx + R * 0.2f, c.hy + R * 1.05f},
                {c.fx + R * 0.5f, c.hy + R * 1.1f},
                {c.fx + R * 0.6f, c.hy + R * 1.7f},
                {c.fx + R * 0.3f, c.hy + R * 1.5f}}),
       scarf, c.part);
  // Belt with a gold buckle near the bottom.
  // Hood with ears, face opening.
  for (float s : {-1.0f, 1.0f}) {
    toon(c.img, circle(c.fx + s * R * 0.68f, c.hy - R * 0.78f, R * 0.32f), red, c.part);
    fill(c.img, circle(c.fx + s * R * 0.68f, c.hy - R * 0.78f, R * 0.16f), rgb(0xF59A8A));
  }
  toon(c.img, circle(c.fx, c.hy, R * 1.05f), red, c.part);
  toon(c.img, ellipse(c.fx, c.hy + R * 0.2f, R * 0.8f, R * 0.72f), skin, c.part);
  // Bangs.
  float y = c.hy - R * 0.38f;
  toon(c.img,
       polygon({{c.fx - R * 0.75f, y - R * 0.12f},
                {c.fx + R * 0.75f, y - R * 0.12f},
                {c.fx + R * 0.62f, y + R * 0.3f},
                {c.fx + R * 0.35f, y + R * 0.1f},
                {c.fx + R * 0.12f, y + R * 0.32f},
                {c.fx - R * 0.1f, y + R * 0.08f},
                {c.fx - R * 0.35f, y + R * 0.28f},
                {c.fx - R * 0.55f, y + R * 0.08f},
                {c.fx - R * 0.7f, y + R * 0.3f}}) &
           ellipse(c.fx, c.hy + R * 0.2f, R * 0.82f, R * 0.74f),
       hair, c.part);
  face(c, rgb(0x8A4A2A), rgb(0xFF7A7A, 0.5f));
}

void lirrel(Ctx& c) {
  float R = c.R;
  Tone hair = c.tn(0x6FCB86), skin = c.tn(0xFFE2CC), dress = c.tn(0xF0B860), apron = c.tn(0xFAF4E6),
       leaf = c.tn(0x2E8A3E);
  // Long hair behind.
  toon(c.img,
       smoothUnion(circle(c.fx, c.hy, R * 1.12f),
                   roundRect(c.fx - R * 1.1f, c.hy, c.fx + R * 1.1f, c.hy + R * 2.2f, R * 0.4f), R * 0.2f),
       hair, c.part);
  toon(c.img, torso(c, 0.0f), dress, c.part);
  // Apron bib with straps.
  toon(c.img,
       roundRect(c.fx - R * 0.55f, c.hy + R * 1.25f, c.fx + R * 0.55f, c.lay.height + 40.0f, R * 0.12f),
       apron, c.part);
  for (float s : {-1.0f, 1.0f})
    toon(c.img,
         capsule(c.fx + s * R * 0.5f, c.hy + R * 1.3f, c.fx + s * R * 0.7f, c.hy + R * 0.85f, R * 0.06f),
         apron, c.part);
  toon(c.img, circle(c.fx, c.hy + R * 1.6f, R * 0.1f), leaf, c.part);
  neck(c, skin);
  toon(c.img, circle(c.fx, c.hy, R), skin, c.part);
  // Fringe and side locks.
  Shape cap = circle(c.fx, c.hy, R * 1.06f) - ellipse(c.fx, c.hy + R * 0.42f, R * 0.86f, R * 0.72f);
  cap = cap | roundRect(c.fx - R * 1.08f, c.hy - R * 0.2f, c.fx - R * 0.72f, c.hy + R * 1.15f, R * 0.18f) |
        roundRect(c.fx + R * 0.72f, c.hy - R * 0.2f, c.fx + R * 1.08f, c.hy + R * 1.15f, R * 0.18f);
  toon(c.img, cap, hair, c.part);
  stroke(c.img,
         curve({c.fx - R * 0.1f, c.hy - R * 0.98f}, {c.fx - R * 0.2f, c.hy - R * 0.6f},
               {c.fx - R * 0.45f, c.hy - R * 0.38f}, 0.01f),
         withAlpha(c.line, 0.7f), R * 0.025f);
  // Leaf pin and flower.
  float px = c.fx + R * 0.62f, py = c.hy - R * 0.62f;
  toon(c.img, rotated(ellipse(px, py, R * 0.3f, R * 0.14f), -0.6f, px, py), leaf, c.part);
  for (int i = 0; i < 5; ++i) {
    float a = i * 1.2566f;
    toon(c.img,
         circle(px + R * 0.2f + std::cos(a) * R * 0.1f, py + R * 0.16f + std::sin(a) * R * 0.1f, R * 0.08f),
         c.tn(0xFFF1F6), {3, 3, 4});
  }
  fill(c.img, circle(px + R * 0.2f, py + R * 0.16f, R * 0.06f), rgb(0xF5B942));
  face(c, rgb(0x3C8A5A), rgb(0xFF8A9A, 0.45f));
}

void shoon(Ctx& c) {
  float R = c.R;
  Tone hat = c.tn(0xA8784E), band = c.tn(0xE0B04A), hair = c.tn(0xEEC07A), skin = c.tn(0xFFDCC4),
       shirt = c.tn(0xF2E6D0), vest = c.tn(0x8E5E44), pack = c.tn(0x7A5236), roll = c.tn(0xC8D8E8);
  // The pack behind the shoulders, its bedroll showing.
  toon(c.img, roundRect(c.fx - R * 1.5f, c.hy + R * 0.55f, c.fx + R * 1.5f, c.lay.height + 40.0f, R * 0.3f),
       pack, c.part);
  toon(c.img, roundRect(c.fx - R * 1.6f, c.hy + R * 0.35f, c.fx - R * 0.9f, c.hy + R * 0.85f, R * 0.22f),
       roll, c.part);
  // Hair behind: a short bob.
  toon(c.img,
       smoothUnion(circle(c.fx, c.hy + R * 0.1f, R * 1.1f),
                   roundRect(c.fx - R * 1.1f, c.hy, c.fx + R * 1.1f, c.hy + R * 0.95f, R * 0.3f), R * 0.2f),
       hair, c.part);
  toon(c.img, torso(c, 0.05f), shirt, c.part);
  Shape t = torso(c, 0.05f);
  toon(c.img, t - roundRect(c.fx - R * 0.38f, 0, c.fx + R * 0.38f, c.lay.height + 50.0f, 0), vest, c.part);
  for (float s : {-1.0f, 1.0f})
    fill(
        c.img,
        capsule(c.fx + s * R * 0.8f, c.hy + R * 0.95f, c.fx + s * R * 0.95f, c.lay.height + 40.0f, R * 0.08f),
        rgb(0x5A3A28));
  for (int i = 0; i < 3; ++i)
    toon(c.img, circle(c.fx, c.hy + R * (1.35f + i * 0.35f), R * 0.05f), band, {3, 2, 3});
  neck(c, skin);
  toon(c.img, circle(c.fx, c.hy, R), skin, c.part);
  toon(c.img, circle(c.fx, c.hy, R * 1.04f) - ellipse(c.fx, c.hy + R * 0.5f, R * 0.95f, R * 0.8f), hair,
       c.part);
  // Freckles: she has been out in the sun gathering wares.
  for (float s : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i)
      fill(c.img,
           circle(c.fx + s * R * (0.5f + i * 0.07f), c.lay.eyeY + R * (0.3f - (i % 2) * 0.04f), R * 0.018f),
           rgb(0xC88A5A, 0.8f));
  // The hat.
  float by = c.hy - R * 0.55f;
  toon(c.img,
       ellipse(c.fx - R * 0.05f, by - R * 0.42f, R * 0.75f, R * 0.55f) -
           roundRect(0, by - R * 0.05f, c.lay.width, by + R, 0),
       hat, c.part);
  toon(c.img, rotated(ellipse(c.fx, by, R * 1.55f, R * 0.3f), -0.06f, c.fx, by), hat, c.part);
  fill(c.img,
       (ellipse(c.fx - R * 0.05f, by - R * 0.42f, R * 0.75f, R * 0.55f) &
        roundRect(0, by - R * 0.26f, c.lay.width, by - R * 0.08f, 0)),
       band.mid);
  toon(c.img,
       rotated(ellipse(c.fx + R * 0.55f, by - R * 0.3f, R * 0.28f, R * 0.09f), -0.9f, c.fx + R * 0.55f,
               by - R * 0.3f),
       c.tn(0x5AA0D0), c.part);  // a feather
  face(c, rgb(0x7A5230), rgb(0xFF8A7A, 0.45f));
}

void tavren(Ctx& c) {
  float R = c.R;
  Tone robe = c.tn(0x34449E), hair = c.tn(0xDCE0F6), skin = c.tn(0xF8E0D2), hatT = c.tn(0x2A3888),
       gold = c.tn(0xF0C44A);
  toon(c.img,
       smoothUnion(circle(c.fx, c.hy, R * 1.1f),
                   roundRect(c.fx - R * 1.15f, c.hy, c.fx + R * 1.15f, c.hy + R * 2.0f, R * 0.4f), R * 0.2f),
       hair, c.part);
  Shape body = torso(c, 0.1f);
  toon(c.img, body, robe, c.part);
  Rng rng("tavren-robe");
  for (int i = 0; i < 26; ++i) {
    float x = c.fx + rng.range(-1.4f, 1.4f) * R, y = c.hy + rng.range(1.0f, 4.0f) * R;
    if (body(x, y) < -10) star(c.img, x, y, R * rng.range(0.03f, 0.06f), rgb(0xFFE9A0));
  }
  // Collar with a clock-face clasp.
  toon(c.img, ellipse(c.fx, c.hy + R * 0.95f, R * 0.7f, R * 0.2f), c.tn(0x22307A), c.part);
  toon(c.img, circle(c.fx, c.hy + R * 1.2f, R * 0.17f), gold, c.part);
  fill(c.img, circle(c.fx, c.hy + R * 1.2f, R * 0.11f), rgb(0xFFF8E8));
  stroke(c.img, capsule(c.fx, c.hy + R * 1.2f, c.fx, c.hy + R * 1.13f, 0.01f), rgb(0x101E61), R * 0.02f);
  stroke(c.img, capsule(c.fx, c.hy + R * 1.2f, c.fx + R * 0.05f, c.hy + R * 1.2f, 0.01f), rgb(0x101E61),
         R * 0.02f);
  neck(c, skin);
  toon(c.img, circle(c.fx, c.hy, R), skin, c.part);
  toon(c.img, circle(c.fx, c.hy, R * 1.05f) - ellipse(c.fx + R * 0.1f, c.hy + R * 0.48f, R * 0.9f, R * 0.78f),
       hair, c.part);
  // Tall hat, bending back, with a star.
  float by = c.hy - R * 0.62f;
  Shape cone = polygon({{c.fx - R * 0.78f, by},
                        {c.fx + R * 0.78f, by},
                        {c.fx + R * 0.45f, by - R * 1.1f},
                        {c.fx + R * 0.95f, by - R * 1.75f},
                        {c.fx + R * 0.05f, by - R * 1.05f}});
  toon(c.img, rotated(ellipse(c.fx, by, R * 1.45f, R * 0.28f), 0.05f, c.fx, by), hatT, c.part);
  toon(c.img, cone, hatT, c.part);
  fill(c.img, cone & roundRect(0, by - R * 0.32f, c.lay.width, by - R * 0.12f, 0), gold.mid);
  star(c.img, c.fx + R * 0.2f, by - R * 0.7f, R * 0.16f, rgb(0xFFE27A));
  star(c.img, c.fx + R * 0.95f, by - R * 1.75f, R * 0.1f, rgb(0xFFE27A));
  // Half-lidded: draw heavy lids over the eyes unless they are closed.
  face(c, rgb(0x3A4AB0), rgb(0xC88AFF, 0.35f));
  if (!c.ex.eyesClosed)
    for (float s : {-1.0f, 1.0f}) {
      float ex = c.fx + s * R * 0.42f, ey = c.lay.eyeY;
      Shape lid =
          ellipse(ex, ey, R * 0.19f, R * 0.23f) & roundRect(ex - R, ey - R, ex + R, ey - R * 0.02f, 0);
      toon(c.img, lid, skin, {0.01f, 3, 4});
      fill(c.img, capsule(ex - R * 0.18f, ey - R * 0.02f, ex + R * 0.18f, ey - R * 0.02f, R * 0.022f),
           darker(c.line, 0.3f));
    }
}

void velka(Ctx& c) {
  float R = c.R;
  Tone hair = c.tn(0x9446B0), skin = c.tn(0xFFDCC6), jacket = c.tn(0xE6CDA0), scarf = c.tn(0xE85C9E),
       goggle = c.tn(0x5A3A30), lens = c.tn(0x8AD8F0);
  // Ponytail behind.
  toon(c.img,
       capsule(c.fx + R * 0.8f, c.hy - R * 0.5f, c.fx + R * 1.3f, c.hy + R * 1.0f, R * 0.35f, R * 0.15f),
       hair, c.part);
  Shape body = torso(c, 0.0f);
  toon(c.img, body, jacket, c.part);
  stroke(c.img, capsule(c.fx, c.hy + R * 1.2f, c.fx, c.lay.height + 40.0f, 0.01f), withAlpha(c.line, 0.6f),
         R * 0.02f);
  for (float s : {-1.0f, 1.0f}) {
    toon(c.img,
         roundRect(c.fx + s * R * 0.55f - R * 0.2f, c.hy + R * 1.9f, c.fx + s * R * 0.55f + R * 0.2f,
                   c.hy + R * 2.25f, R * 0.05f),
         c.tn(0xC8A878), c.part);  // pockets
  }
  neck(c, skin);
  toon(c.img, ellipse(c.fx, c.hy + R * 0.98f, R * 0.68f, R * 0.24f), scarf, c.part);
  toon(c.img,
       polygon({{c.fx - R * 0.2f, c.hy + R * 1.05f},
                {c.fx - R * 0.55f, c.hy + R * 1.1f},
                {c.fx - R * 0.62f, c.hy + R * 1.8f},
                {c.fx - R * 0.3f, c.hy + R * 1.55f}}),
       scarf, c.part);
  toon(c.img, circle(c.fx, c.hy, R), skin, c.part);
  Shape cap =
      circle(c.fx, c.hy, R * 1.06f) - ellipse(c.fx + R * 0.12f, c.hy + R * 0.45f, R * 0.88f, R * 0.74f);
  cap = cap | polygon({{c.fx - R * 0.85f, c.hy - R * 0.3f},
                       {c.fx - R * 0.25f, c.hy - R * 0.4f},
                       {c.fx - R * 0.55f, c.hy + R * 0.05f}});
  toon(c.img, cap, hair, c.part);
  // Goggles on the forehead.
  float gy = c.hy - R * 0.62f;
  fill(c.img, circle(c.fx, c.hy, R * 1.07f) & roundRect(0, gy - R * 0.07f, c.lay.width, gy + R * 0.07f, 0),
       goggle.mid);
  for (float s : {-1.0f, 1.0f}) {
    toon(c.img, circle(c.fx + s * R * 0.33f, gy, R * 0.24f), goggle, c.part);
    toon(c.img, circle(c.fx + s * R * 0.33f, gy, R * 0.15f), lens, {3, 6, 6});
    fill(c.img, circle(c.fx + s * R * 0.33f - R * 0.05f, gy - R * 0.05f, R * 0.04f), rgb(0xFFFFFF));
  }
  face(c, rgb(0x9A3AA0), rgb(0xFF7AA8, 0.5f));
}

}  // namespace

Image drawBust(CastId id, const BustLayout& lay, const Expression& ex) {
  Image img(lay.width, lay.height);
  Ctx c{img, lay, ex, cast(id).line, lay.headR, lay.faceX, lay.eyeY - lay.headR * 0.12f, {}};
  c.part = {lay.headR * 0.035f, lay.headR * 0.09f, lay.headR * 0.14f};
  switch (id) {
    case CastId::POBI:
      pobi(c);
      break;
    case CastId::SHOON:
      shoon(c);
      break;
    case CastId::LIRREL:
      lirrel(c);
      break;
    case CastId::TAVREN:
      tavren(c);
      break;
    case CastId::VELKA:
      velka(c);
      break;
  }
  return img;
}

}  // namespace assetgen
