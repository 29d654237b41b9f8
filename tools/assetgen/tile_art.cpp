/*
 * Draws the shared scenery pieces with the shape and paint helpers: sandstone and hard-rock
 * blocks, a rock with dice, and dice seen from above or in three-quarter view. pips gives pip
 * layouts that both die drawers scale into place. crackPath random-walks a polyline that crack
 * renders as a lit lip under a dark gap. Every random choice comes from a seed fixed by a name or
 * by the caller, so each call with the same arguments yields the same picture. drawDiceBlock
 * builds on drawRockBlock and drawDieCube, painting rock first, then dice, then crust over them.
 */
#include "tools/assetgen/tile_art.hpp"

#include <cmath>
#include <vector>

#include "tools/assetgen/noise.hpp"
#include "tools/assetgen/paint.hpp"

namespace assetgen {
namespace {

// Pip positions on a 3 x 3 grid (-1, 0, 1) for faces 1 to 6.
std::vector<Vec2> pips(int face) {
  // Any face outside 1 to 5 falls to the default and shows six pips.
  switch (face) {
    case 1:
      return {{0, 0}};
    case 2:
      return {{-1, -1}, {1, 1}};
    case 3:
      return {{-1, -1}, {0, 0}, {1, 1}};
    case 4:
      return {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    case 5:
      return {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
    default:
      return {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
  }
}

const Color IVORY = rgb(0xF7F1E3);
const Color PIP = rgb(0x2A1B2E);
const Color PIP_RED = rgb(0xD3262E);

void crack(Image& img, const std::vector<Vec2>& pts, Color dark, float width) {
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec2 &a = pts[i], &b = pts[i + 1];
    // Segments taper along the path. With three points, segment 1 is drawn at width * (1 - 1/6).
    float w = width * (1.0f - 0.5f * static_cast<float>(i) / pts.size());
    // Lit lower lip first, then the dark gap: reads as cut into the surface.
    fill(img, capsule(a.x + 1, a.y + 1, b.x + 1, b.y + 1, w * 0.5f), withAlpha(rgb(0xE8E4F0), 0.45f));
    fill(img, capsule(a.x, a.y, b.x, b.y, w * 0.5f), dark);
  }
}

// Returns steps + 1 points. Each step turns the heading by up to ±0.7 radians, so cracks wander
// but keep a general direction.
std::vector<Vec2> crackPath(Rng& rng, Vec2 start, float angle, int steps, float len) {
  std::vector<Vec2> pts{start};
  Vec2 p = start;
  for (int i = 0; i < steps; ++i) {
    angle += rng.range(-0.7f, 0.7f);
    p = {p.x + std::cos(angle) * len, p.y + std::sin(angle) * len};
    pts.push_back(p);
  }
  return pts;
}

}  // namespace

void drawRockBlock(Image& img, float ox, float oy, Color base, Color ink, uint32_t seed, float inset) {
  auto rough = [seed](float x, float y) { return (fbm(x / 8.0f, y / 8.0f, seed, 2) - 0.5f) * 3.0f; };
  // The bottom edge is inset only 0.6 times as much, so the block sits on the cell floor. With
  // inset 6, i = 8 and the bottom edge is at 64 - 4.8 = 59.2.
  float i = 2 + inset;
  Shape block = roughened(roundRect(ox + i, oy + i, ox + 64 - i, oy + 64 - i * 0.6f, 12), rough, 2);
  Paint body = [seed, base](float x, float y) {
    float n = fbm(x / 9.0f, y / 9.0f, seed + 11, 3);
    return mix(darker(base, 0.2f), lighter(base, 0.15f), n);
  };
  toonPaint(img, block, body, ink, {2.0f, 6.0f, 9.0f});
  // A rim of light on the upper left and a few speckles and chips.
  Rng rng(seed);
  stroke(img, curve({ox + i + 6, oy + 30}, {ox + i + 6, oy + i + 6}, {ox + 30, oy + i + 5}, 0.1f),
         withAlpha(lighter(base, 0.6f), 0.8f), 1.5f);
  for (int k = 0; k < 9; ++k) {
    float x = ox + rng.range(14, 50), y = oy + rng.range(14, 50);
    fill(img, circle(x, y, rng.range(0.8f, 1.5f)), darker(base, 0.5f));
  }
  std::vector<Vec2> c1 = {{ox + 40, oy + 44}, {ox + 45, oy + 40}, {ox + 50, oy + 42}};
  crack(img, c1, darker(base, 0.65f), 1.6f);
  std::vector<Vec2> c2 = {{ox + 16, oy + 20}, {ox + 22, oy + 24}};
  crack(img, c2, darker(base, 0.65f), 1.4f);
}

void drawHardBlock(Image& img, float ox, float oy, int stage, Color ink) {
  uint32_t seed = hashName("hard-rock");
  auto rough = [seed](float x, float y) { return (fbm(x / 10.0f, y / 10.0f, seed, 2) - 0.5f) * 2.0f; };
  // Chamfered slab; later stages lose corners.
  std::vector<Vec2> outline = {{ox + 9, oy + 2},   {ox + 55, oy + 2}, {ox + 62, oy + 9}, {ox + 62, oy + 55},
                               {ox + 55, oy + 62}, {ox + 9, oy + 62}, {ox + 2, oy + 55}, {ox + 2, oy + 9}};
  Shape slab = roughened(polygon(outline), rough, 1);
  if (stage >= 2)
    slab = slab - polygon({{ox + 44, oy - 2}, {ox + 66, oy - 2}, {ox + 66, oy + 20}, {ox + 56, oy + 12}});
  if (stage >= 3) {
    slab = slab - polygon({{ox - 2, oy + 42}, {ox + 12, oy + 50}, {ox + 18, oy + 66}, {ox - 2, oy + 66}});
    slab = slab - polygon({{ox + 26, oy - 2}, {ox + 34, oy + 8}, {ox + 40, oy - 2}});
  }
  // The body darkens 7% per stage, so stage 3 is drawn at 0.79 brightness.
  float dim = 1.0f - 0.07f * stage;
  Paint body = [seed, dim](float x, float y) {
    float n = fbm(x / 12.0f, y / 12.0f, seed + 5, 3);
    // Strata: faint horizontal bands.
    float band = 0.5f + 0.5f * std::sin(y * 0.45f + n * 3.0f);
    Color c = mix(rgb(0x6E7486), rgb(0x9AA1B4), n * 0.8f + band * 0.2f);
    return scaleRgb(c, dim);
  };
  toonPaint(img, slab, body, ink, {2.5f, 5.0f, 8.0f});
  // An inner bevel line that makes the slab look thick and solid.
  stroke(img, roundRect(ox + 9, oy + 9, ox + 55, oy + 55, 6), withAlpha(rgb(0x4A5064), 0.55f), 1.2f);
  // Flecks of quartz.
  Rng flecks("hard-rock-flecks");
  for (int k = 0; k < 6; ++k) {
    float x = ox + flecks.range(12, 52), y = oy + flecks.range(12, 52);
    fill(img, circle(x, y, 1.1f), withAlpha(rgb(0xE6F0FF), 0.9f));
  }
  // Cracks accumulate with the stage: each stage keeps the earlier ones and adds more.
  Rng rng("hard-rock-cracks");
  Color gap = rgb(0x1A1422);
  // All six paths come from one fixed-name generator in the same order, so crack k has the same
  // shape at every stage.
  std::vector<std::vector<Vec2>> cracks = {
      crackPath(rng, {ox + 30, oy + 3}, 1.5f, 4, 7),  crackPath(rng, {ox + 3, oy + 26}, 0.1f, 4, 7),
      crackPath(rng, {ox + 61, oy + 40}, 3.3f, 4, 7), crackPath(rng, {ox + 40, oy + 61}, -1.8f, 4, 8),
      crackPath(rng, {ox + 33, oy + 30}, 2.4f, 3, 8), crackPath(rng, {ox + 33, oy + 30}, -0.6f, 3, 8),
  };
  // These are counts of cracks drawn per stage. stage indexes this four-entry array, so it must be
  // 0 to 3.
  int shown[] = {0, 1, 3, 6};
  for (int k = 0; k < shown[stage]; ++k) crack(img, cracks[k], gap, stage >= 3 ? 2.6f : 2.2f);
  if (stage >= 3) {
    // Loose grit at the foot of a slab about to give way.
    for (Vec2 p : {Vec2{ox + 10, oy + 58}, Vec2{ox + 50, oy + 59}, Vec2{ox + 20, oy + 60}})
      toon(img, ellipse(p.x, p.y, 3, 2), {rgb(0xA9AFC0), rgb(0x7C8294), rgb(0x4E5466), ink}, {1, 1, 1.5f});
  }
}

void drawDiceBlock(Image& img, float ox, float oy, Color ink) {
  drawRockBlock(img, ox, oy, rgb(0xA45C48), ink, hashName("dice-rock"), 0);
  // Two dice lodged in the rock, then rock crusted over their lower edges.
  drawDieCube(img, ox + 10, oy + 16, 19, 5, 3, 2, ink);
  drawDieCube(img, ox + 33, oy + 30, 16, 3, 6, 1, ink);
  uint32_t seed = hashName("dice-crust");
  auto rough = [seed](float x, float y) { return (fbm(x / 5.0f, y / 5.0f, seed, 2) - 0.5f) * 3.0f; };
  Paint crust = [](float x, float y) { return mix(rgb(0x8E4C3C), rgb(0xB86A52), fbm(x / 6, y / 6, 7, 2)); };
  toonPaint(img, roughened(ellipse(ox + 20, oy + 39, 13, 4.5f), rough, 2), crust, ink, {1.5f, 2, 3});
  toonPaint(img, roughened(ellipse(ox + 43, oy + 50, 11, 4), rough, 2), crust, ink, {1.5f, 2, 3});
  // A glint: these are worth breaking.
  auto star = [&](float x, float y, float r) { fill(img, sparkle(x, y, r, 0.25f), rgb(0xFFFBE0)); };
  star(ox + 12, oy + 13, 5);
  star(ox + 52, oy + 27, 3.5f);
}

void drawDieTop(Image& img, float cx, float cy, float size, int face, Color ink) {
  float h = size / 2;
  // The die's side shows below and to the right, away from the light.
  toon(img, roundRect(cx - h + 2, cy - h + 3, cx + h + 2, cy + h + 3, size * 0.22f),
       {rgb(0xB8AFA8), rgb(0xA69C98), rgb(0x857A7E), ink}, {2, 1, 2});
  toon(img, roundRect(cx - h, cy - h, cx + h, cy + h, size * 0.22f),
       {rgb(0xFFFFFF), IVORY, rgb(0xD8CFC8), ink}, {2, 3, 4});
  // Pips sit 0.27 of the side apart. A lone pip is drawn larger and red. For example, with size 20
  // the step is 5.4 and r is 1.7.
  float step = size * 0.27f, r = size * (face == 1 ? 0.13f : 0.085f);
  for (Vec2 p : pips(face)) {
    float x = cx + p.x * step, y = cy + p.y * step;
    // This white disc is drawn first and nudged down and right, so after the pip covers it only a
    // lit rim shows.
    fill(img, circle(x + 0.5f, y + 0.8f, r), withAlpha(rgb(0xFFFFFF), 0.9f));
    fill(img, circle(x, y, r), face == 1 ? PIP_RED : PIP);
  }
}

void drawDieCube(Image& img, float x, float y, float s, int front, int top, int side, Color ink) {
  // The top and right faces recede up and to the right by k. For s = 19, k ≈ 7.2.
  float k = s * 0.38f;  // depth of the receding faces
  Vec2 f0{x, y}, f1{x + s, y}, f2{x + s, y + s}, f3{x, y + s};
  Vec2 t0{x + k, y - k}, t1{x + s + k, y - k}, t2{x + s + k, y + s - k};
  Shape topFace = polygon({f0, t0, t1, f1});
  Shape sideFace = polygon({f1, t1, t2, f2});
  Shape frontFace = polygon({f0, f1, f2, f3});
  // The union grown by 1.2 is filled in ink before the faces cover it, leaving a 1.2-pixel outline
  // around the whole cube.
  fill(img, grown(topFace | sideFace | frontFace, 1.2f), ink);
  fill(img, topFace, rgb(0xFFFFFF));
  fill(img, sideFace, rgb(0xC9BFC0));
  fill(img, frontFace, IVORY);
  stroke(img, polygon({f0, f1}), withAlpha(ink, 0.5f), 0.8f);
  stroke(img, polygon({f1, f2}), withAlpha(ink, 0.5f), 0.8f);
  float r = s * 0.09f;
  for (Vec2 p : pips(front))
    fill(img, circle(x + s / 2 + p.x * s * 0.27f, y + s / 2 + p.y * s * 0.27f, front == 1 ? r * 1.5f : r),
         front == 1 ? PIP_RED : PIP);
  // Pips on the receding faces: squashed along the depth.
  for (Vec2 p : pips(top)) {
    // u runs across the face and v runs into the depth. p.y is negated, so the pip grid's top row
    // lands at the back edge (v = 0.77).
    float u = 0.5f + p.x * 0.27f, v = 0.5f - p.y * 0.27f;
    fill(img, ellipse(x + u * s + v * k, y - v * k, r, r * 0.5f), top == 1 ? PIP_RED : PIP);
  }
  for (Vec2 p : pips(side)) {
    float u = 0.5f + p.x * 0.27f, v = 0.5f + p.y * 0.27f;
    // Here u is the depth and v runs down the face, so each pip moves right by u * k and up by the
    // same amount.
    fill(img, ellipse(x + s + u * k, y + v * s - u * k, r * 0.5f, r), side == 1 ? PIP_RED : PIP);
  }
}

}  // namespace assetgen
