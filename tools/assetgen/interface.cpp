// Interface pictures: the button face, the menu pointer, the talk callout, the HUD pieces and
// the shop icons. They share the wooden-and-gold look of the chest.
#include <cmath>

#include "tools/assetgen/families.hpp"
#include "tools/assetgen/noise.hpp"
#include "tools/assetgen/paint.hpp"
#include "tools/assetgen/tile_art.hpp"

namespace assetgen {
namespace {

const Color INK = rgb(0x1E1020);
const Tone GOLD{rgb(0xFFE48A), rgb(0xE2AE34), rgb(0xA0701E), INK};

// The button face. The label (32 px, moved 48 px down) sits on the lower, flat panel.
Image buttonFace() {
  const int w = 320, h = 136;
  Image img(w, h);
  // Soft drop shadow.
  fill(img, roundRect(8, 14, w - 4, h - 2, 22), withAlpha(rgb(0x000000), 0.35f));
  uint32_t seed = hashName("button-wood");
  Paint wood = [seed](float x, float y) {
    float g = fbm(x / 40.0f, y / 3.0f, seed, 3);
    return mix(rgb(0x7A4526), rgb(0x9C5E34), g);
  };
  toonPaint(img, roundRect(4, 8, w - 8, h - 8, 20), wood, INK, {4, 6, 8});
  // Inner panel, darker, where the white label reads best.
  Paint shade = vgradient(30, h - 22, {rgb(0x5A2E1A), rgb(0x4A2414)});
  Paint panel = [shade, seed](float x, float y) {
    float g = fbm(x / 70.0f, y / 4.0f, seed + 1, 3);
    return mix(shade(x, y), rgb(0x3A1A0E), smoothstep(0.55f, 0.8f, g) * 0.5f);
  };
  Shape recess = roundRect(18, 28, w - 22, h - 22, 12);
  fill(img, recess, panel);
  // Sunk into the board: the board's top edge shades the panel below it.
  fill(img, recess - moved(recess, 0, 6), withAlpha(rgb(0x1E0C06), 0.45f));
  stroke(img, roundRect(18, 28, w - 22, h - 22, 12), withAlpha(rgb(0x2A140A), 0.9f), 2);
  // Light catching the panel's lower lip and the board's top edge.
  stroke(img, roundRect(20, h - 23, w - 24, h - 23, 0), withAlpha(rgb(0xC88A58), 0.8f), 1.5f);
  stroke(img, roundRect(24, 14, w - 28, 14, 0), withAlpha(rgb(0xE0A070), 0.7f), 2);
  // Gold corner studs.
  for (Vec2 c : {Vec2{16, 18}, Vec2{w - 20.0f, 18}, Vec2{16, h - 18.0f}, Vec2{w - 20.0f, h - 18.0f}})
    toon(img, circle(c.x, c.y, 4.5f), GOLD, {1.5f, 1.5f, 2});
  return img;
}

// Points right; its tip is the right edge, at mid height.
Image pointer() {
  Image img(72, 56);
  Shape arrow = polygon({{4, 18}, {38, 18}, {38, 5}, {69, 28}, {38, 51}, {38, 38}, {4, 38}});
  Shape soft = smoothUnion(arrow, circle(8, 28, 9), 4);
  fill(img, moved(soft, 2, 3), withAlpha(rgb(0x000000), 0.35f));
  toon(img, soft, GOLD, {3, 5, 6});
  stroke(img, capsule(14, 24, 40, 24, 0.01f), withAlpha(rgb(0xFFF6C8), 0.9f), 2);
  return img;
}

// A speech bubble with three dots: "press to talk".
Image callout() {
  Image img(52, 48);
  Shape bubble = smoothUnion(roundRect(3, 3, 49, 33, 12), polygon({{12, 28}, {24, 28}, {8, 45}}), 2);
  fill(img, moved(bubble, 1.5f, 2), withAlpha(rgb(0x000000), 0.3f));
  toon(img, bubble, {rgb(0xFFFFFF), rgb(0xFFF8EC), rgb(0xD8CCC0), INK}, {2.5f, 3, 4});
  for (int i = 0; i < 3; ++i) fill(img, circle(15 + i * 11.0f, 18, 3.4f), rgb(0x3A2A44));
  return img;
}

// The compass needle: points right at rotation 0 and turns about its middle. It spans the whole
// box in bright gold with a dark outline, so it reads on every cave floor, dark or light.
Image compassPointer() {
  Image img(20, 24);
  Shape needle =
      polygon({{1.2f, 8}, {8.5f, 8}, {8.5f, 1.2f}, {18.8f, 12}, {8.5f, 22.8f}, {8.5f, 16}, {1.2f, 16}});
  stroke(img, needle, INK, 1.5f);
  toon(img, needle, {rgb(0xFFFBE0), rgb(0xFFD447), rgb(0xE8A838), INK}, {0.9f, 2.5f, 1.2f});
  return img;
}

Shape heartShape(float cx, float cy, float s) {
  return smoothUnion(
      circle(cx - s * 0.5f, cy - s * 0.25f, s * 0.55f) | circle(cx + s * 0.5f, cy - s * 0.25f, s * 0.55f),
      polygon({{cx - s * 1.02f, cy - s * 0.05f}, {cx + s * 1.02f, cy - s * 0.05f}, {cx, cy + s * 1.05f}}),
      s * 0.15f);
}

// One point of health, 140 x 94: the bar repeats it side by side.
Image health() {
  Image img(140, 94);
  Shape h = heartShape(70, 44, 40);
  fill(img, moved(h, 3, 4), withAlpha(rgb(0x000000), 0.35f));
  toon(img, h, {rgb(0xFF8A8A), rgb(0xE8283A), rgb(0x9A1028), INK}, {3.5f, 7, 9});
  fill(img, rotated(ellipse(52, 30, 9, 5.5f), -0.6f, 52, 30), withAlpha(rgb(0xFFFFFF), 0.85f));
  fill(img, circle(42, 42, 3), withAlpha(rgb(0xFFFFFF), 0.6f));
  return img;
}

// The dice icon: two dice, about as tall as the 104 px count beside it.
Image diceIcon() {
  Image img(120, 112);
  groundShadow(img, 60, 100, 52, 9, 0.35f);
  drawDieCube(img, 8, 38, 50, 5, 3, 2, INK);
  drawDieCube(img, 52, 54, 42, 1, 4, 6, INK);
  return img;
}

// Darkens the cave's edges and the top strip behind the health bar and the dice count.
Image hudOverlay() {
  const int w = 1920, h = 1080;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float nx = (x + 0.5f) / w * 2 - 1, ny = (y + 0.5f) / h * 2 - 1;
      float r = std::sqrt(nx * nx * 0.9f + ny * ny * 1.1f);
      float vignette = smoothstep(0.75f, 1.45f, r) * 0.55f;
      float top = (1.0f - smoothstep(0.0f, 170.0f, static_cast<float>(y))) * 0.45f;
      float a = 1.0f - (1.0f - vignette) * (1.0f - top);
      // Quantised to 1/255 steps with a fixed dither so the gradient neither bands nor bloats the file.
      a += (hash01(x, y, 7) - 0.5f) / 255.0f;
      img.at(x, y) = {0.04f, 0.02f, 0.06f, clamp01(a)};
    }
  return img;
}

// ---- shop icons, 100 x 100 ----
Image shopLife() {
  Image img(100, 100);
  Shape h = heartShape(48, 50, 30);
  fill(img, moved(h, 3, 4), withAlpha(rgb(0x000000), 0.3f));
  toon(img, h, {rgb(0xFF8A8A), rgb(0xE8283A), rgb(0x9A1028), INK}, {3, 6, 8});
  fill(img, rotated(ellipse(36, 38, 7, 4), -0.6f, 36, 38), withAlpha(rgb(0xFFFFFF), 0.85f));
  Shape plus = roundRect(68, 58, 96, 70, 3) | roundRect(76, 50, 88, 78, 3);
  toon(img, plus, {rgb(0xB8FFB0), rgb(0x4CC44A), rgb(0x227A2A), INK}, {2.5f, 2, 3});
  return img;
}

Image shopSpeed() {
  Image img(100, 100);
  // A boot with a wing and speed lines.
  for (int i = 0; i < 3; ++i)
    fill(img, capsule(4, 40 + i * 12.0f, 24 - i * 4.0f, 40 + i * 12.0f, 2.5f),
         withAlpha(rgb(0xFFFFFF), 0.85f));
  Tone leather{rgb(0xE09A5A), rgb(0xB0602E), rgb(0x6E3618), INK};
  Shape boot = smoothUnion(roundRect(36, 22, 62, 70, 8), roundRect(36, 58, 92, 82, 11), 6);
  toon(img, boot, leather, {3, 5, 7});
  toon(img, roundRect(32, 76, 94, 88, 5), {rgb(0x8A7A74), rgb(0x5A4A48), rgb(0x3A2A2A), INK}, {2.5f, 2, 3});
  toon(img, roundRect(33, 18, 65, 30, 5), GOLD, {2.5f, 2, 3});
  Tone feather{rgb(0xFFFFFF), rgb(0xEAF2FF), rgb(0xA8B8D8), INK};
  for (int i = 0; i < 3; ++i) {
    float y = 36 + i * 9.0f;
    toon(img, rotated(ellipse(24 - i * 2.0f, y, 16 - i * 2.0f, 5), -0.35f, 34, y), feather, {2, 2, 3});
  }
  return img;
}

Image shopCompass() {
  Image img(100, 100);
  fill(img, circle(52, 54, 40), withAlpha(rgb(0x000000), 0.3f));
  toon(img, circle(50, 52, 40), GOLD, {3, 6, 8});
  toon(img, circle(50, 52, 31), {rgb(0xFFFFFF), rgb(0xF4EEDC), rgb(0xC8BCA8), INK}, {2.5f, 3, 4});
  toon(img, roundRect(43, 4, 57, 14, 4), GOLD, {2, 2, 2});
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.785398f, r0 = i % 2 ? 26.0f : 22.0f;
    fill(img,
         capsule(50 + std::cos(a) * r0, 52 + std::sin(a) * r0, 50 + std::cos(a) * 29, 52 + std::sin(a) * 29,
                 1.2f),
         rgb(0x6A5A4A));
  }
  Shape north = polygon({{50, 26}, {57, 52}, {43, 52}}), south = polygon({{50, 78}, {57, 52}, {43, 52}});
  toon(img, rotated(north, 0.6f, 50, 52), {rgb(0xFF8A7A), rgb(0xE03A2E), rgb(0x9A1A18), INK}, {1.5f, 2, 3});
  toon(img, rotated(south, 0.6f, 50, 52), {rgb(0xE0E4F0), rgb(0xA8B0C4), rgb(0x6A7084), INK}, {1.5f, 2, 3});
  toon(img, circle(50, 52, 4), GOLD, {1.5f, 1, 1.5f});
  return img;
}

Image shopRing() {
  Image img(100, 100);
  fill(img, ellipse(52, 66, 34, 24) - ellipse(52, 66, 24, 15), withAlpha(rgb(0x000000), 0.3f));
  Shape band = ellipse(50, 62, 34, 26) - ellipse(50, 62, 24, 16);
  toon(img, band, GOLD, {3, 5, 7});
  // The stone: a faceted violet gem in a small setting, Velka's colour.
  toon(img, roundRect(38, 30, 62, 42, 4), GOLD, {2.5f, 2, 3});
  Shape gem = polygon({{50, 6}, {66, 18}, {60, 34}, {40, 34}, {34, 18}});
  toon(img, gem, {rgb(0xF0A8F8), rgb(0xB044C8), rgb(0x6F005D), INK}, {3, 4, 6});
  fill(img, polygon({{42, 18}, {50, 10}, {50, 20}}), withAlpha(rgb(0xFFFFFF), 0.8f));
  for (Vec2 s : {Vec2{76, 14}, Vec2{22, 28}}) {
    float r = 6;
    fill(img,
         polygon({{s.x, s.y - r},
                  {s.x + r * 0.3f, s.y - r * 0.3f},
                  {s.x + r, s.y},
                  {s.x + r * 0.3f, s.y + r * 0.3f},
                  {s.x, s.y + r},
                  {s.x - r * 0.3f, s.y + r * 0.3f},
                  {s.x - r, s.y},
                  {s.x - r * 0.3f, s.y - r * 0.3f}}),
         rgb(0xFFF6C0));
  }
  return img;
}

}  // namespace

Jobs interfaceJobs() {
  return {
      [](AssetSink& s) { s.image("assets/images/rectangle.png", buttonFace()); },
      [](AssetSink& s) { s.image("assets/images/pointer.png", pointer()); },
      [](AssetSink& s) { s.image("assets/images/callout.png", callout()); },
      [](AssetSink& s) { s.image("assets/images/compass_pointer.png", compassPointer()); },
      [](AssetSink& s) { s.image("assets/images/health.png", health()); },
      [](AssetSink& s) { s.image("assets/images/dice.png", diceIcon()); },
      [](AssetSink& s) { s.image("assets/images/overlay.png", hudOverlay()); },
      [](AssetSink& s) { s.image("assets/images/shop_life.png", shopLife()); },
      [](AssetSink& s) { s.image("assets/images/shop_speed.png", shopSpeed()); },
      [](AssetSink& s) { s.image("assets/images/shop_compass.png", shopCompass()); },
      [](AssetSink& s) { s.image("assets/images/shop_ring.png", shopRing()); },
  };
}

}  // namespace assetgen
