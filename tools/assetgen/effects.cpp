// Bombs, blasts, dice, chests and the exit hole.
#include <cmath>

#include "tools/assetgen/families.hpp"
#include "tools/assetgen/noise.hpp"
#include "tools/assetgen/paint.hpp"
#include "tools/assetgen/tile_art.hpp"

namespace assetgen {
namespace {

const Color INK = rgb(0x1E1020);

Image row(const std::vector<Image>& frames) {
  Image out(frames[0].width() * static_cast<int>(frames.size()), frames[0].height());
  for (size_t i = 0; i < frames.size(); ++i) out.draw(frames[i], static_cast<int>(i) * frames[0].width(), 0);
  return out;
}

void star(Image& img, float x, float y, float r, Color c) {
  fill(img, sparkle(x, y, r, 0.28f), c);
}

// A round black bomb whose fuse burns down over the 24 frames; it swells and reddens near the end.
Image bombFrame(int f) {
  Image img(64, 64);
  float t = f / 23.0f;
  float pulse = t > 0.6f ? std::sin(f * 1.9f) * 0.5f + 0.5f : 0.0f;
  float r = 19 + (t > 0.6f ? pulse * 1.5f : 0.0f);
  groundShadow(img, 32, 57, 19, 4.5f, 0.5f);
  Color body = mix(rgb(0x3A3650), rgb(0xB8323A), t > 0.6f ? pulse * (t - 0.6f) * 2.2f : 0.0f);
  toon(img, circle(32, 38, r), {lighter(body, 0.25f), body, darker(body, 0.45f), INK}, {2.2f, 6, 7});
  fill(img, ellipse(24, 30, 5, 3.5f), withAlpha(rgb(0xFFFFFF), 0.75f));
  fill(img, circle(20.5f, 34, 1.5f), withAlpha(rgb(0xFFFFFF), 0.6f));
  // Cap and fuse.
  toon(img, roundRect(27, 14, 37, 21, 2), {rgb(0xB0B4C8), rgb(0x7A7E96), rgb(0x4A4C62), INK},
       {1.5f, 1.5f, 2});
  float len = 1.0f - t;  // remaining fuse
  Vec2 a{33, 14}, c{37, 4}, b{46, 6};
  // Evaluate the fuse curve up to len.
  auto at = [&](float u) {
    float v = 1 - u;
    return Vec2{v * v * a.x + 2 * v * u * c.x + u * u * b.x, v * v * a.y + 2 * v * u * c.y + u * u * b.y};
  };
  Vec2 end = at(len);
  if (len > 0.02f) {
    Vec2 mid = at(len * 0.5f);
    Vec2 ctl{2 * mid.x - 0.5f * (a.x + end.x), 2 * mid.y - 0.5f * (a.y + end.y)};
    fill(img, curve(a, ctl, end, 2.0f), INK);
    fill(img, curve(a, ctl, end, 1.0f), rgb(0xC8A878));
  }
  // The spark: a flickering star with embers.
  Rng rng(static_cast<uint64_t>(f) * 7919 + 3);
  float sr = 5.5f + rng.range(0, 2.5f);
  fill(img, circle(end.x, end.y, sr * 0.9f), withAlpha(rgb(0xFFB030), 0.5f));
  star(img, end.x, end.y, sr, rgb(0xFFD040));
  star(img, end.x, end.y, sr * 0.55f, rgb(0xFFFFF0));
  for (int i = 0; i < 3; ++i)
    fill(img, circle(end.x + rng.range(-8, 8), end.y + rng.range(-8, 4), rng.range(0.6f, 1.3f)),
         rgb(0xFFE070));
  return img;
}

// One fire ramp for every blast frame, in flat cartoon bands: red rim, orange, yellow, white core.
Color fire(float v) {
  static const Color bands[] = {rgb(0xD8342A), rgb(0xF47A1E), rgb(0xFFC838), rgb(0xFFF6D8)};
  float b = clamp01(v) * 4.0f;
  int i = std::min(3, static_cast<int>(b));
  float frac = b - i;
  // A soft step over the last few hundredths of a band keeps the band edges anti-aliased.
  if (i < 3 && frac > 0.85f) return mix(bands[i], bands[i + 1], (frac - 0.85f) / 0.15f);
  return bands[i];
}

// Blast segments: a beam profile identical at every edge it touches, so neighbours join.
// Frame order: 0 end left, 1 horizontal, 2 centre, 3 vertical, 4 end up, 5 end down, 6 end right.
Image explosionFrame(int f) {
  Image img(64, 64);
  uint32_t seed = hashName("blast");
  // Which edges this piece reaches: left, right, up, down.
  bool L = false, R = false, U = false, D = false;
  switch (f) {
    case 0:
      R = true;
      break;  // a line going left ends here: it comes in from the right
    case 1:
      L = R = true;
      break;
    case 2:
      L = R = U = D = true;
      break;
    case 3:
      U = D = true;
      break;
    case 4:
      D = true;
      break;  // going up ends: comes in from below
    case 5:
      U = true;
      break;  // going down ends: comes in from above
    case 6:
      L = true;
      break;  // going right ends: comes in from the left
  }
  // Each arm is a capsule from the centre out past its edge. Its ragged rim depends only on the
  // position along the arm, with a period of one cell, so neighbouring pieces meet exactly.
  auto arm = [&](float along, float perp, float back) {
    float d = along >= 0 ? std::abs(perp) : std::sqrt(along * along + perp * perp);
    (void)back;
    float n = fbm(along / 16.0f, 5.0f, seed, 2, 4);
    return 1.0f - (d - (n - 0.5f) * 9.0f) / 25.0f;
  };
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float px = x + 0.5f - 32, py = y + 0.5f - 32;
      float v = -1;
      if (L) v = std::max(v, arm(-px, py, 0));
      if (R) v = std::max(v, arm(px, py, 0));
      if (U) v = std::max(v, arm(-py, px, 0));
      if (D) v = std::max(v, arm(py, px, 0));
      if (f == 2) v = std::max(v, 1.0f - std::sqrt(px * px + py * py) / 30.0f);
      if (v <= 0) continue;
      img.at(x, y) = fire(std::min(1.0f, v * 1.2f));
      img.at(x, y).a = clamp01(v * 25.0f);
    }
  // Bright sparks in the middle of the centre piece.
  if (f == 2) {
    star(img, 32, 32, 14, withAlpha(rgb(0xFFFFFF), 0.9f));
  }
  return img;
}

Image dieFrame(int face) {
  Image img(64, 64);
  groundShadow(img, 34, 40, 17, 15, 0.35f);
  drawDieTop(img, 32, 32, 34, face, INK);
  return img;
}

Image chestFrame(bool open) {
  Image img(64, 64);
  Tone wood{rgb(0xC88A4E), rgb(0x9A5E30), rgb(0x64381E), INK};
  Tone band{rgb(0xFFE48A), rgb(0xE2AE34), rgb(0xA0701E), INK};
  groundShadow(img, 32, 56, 26, 5, 0.5f);
  // Body.
  toon(img, roundRect(8, 28, 56, 56, 4), wood, {2, 3, 5});
  for (float y : {36.0f, 48.0f})
    stroke(img, roundRect(10, y, 54, y, 0), withAlpha(rgb(0x5A3018), 0.6f), 1.0f);
  toon(img, roundRect(8, 28, 14, 56, 1.5f), band, {1.5f, 1.5f, 2});
  toon(img, roundRect(50, 28, 56, 56, 1.5f), band, {1.5f, 1.5f, 2});
  if (!open) {
    toon(img, roundRect(6, 14, 58, 32, 8) - roundRect(0, 30, 64, 40, 0), wood, {2, 3, 4});
    toon(img, roundRect(6, 28, 58, 33, 1.5f), band, {1.5f, 1, 1.5f});
    toon(img, roundRect(26, 26, 38, 38, 2.5f), band, {1.5f, 2, 2});
    fill(img, circle(32, 31, 1.8f), INK);
    fill(img, roundRect(31.2f, 31, 32.8f, 35, 0.5f), INK);
  } else {
    // Lid thrown back, light pouring out of a chest full of treasure.
    toon(img, roundRect(8, 6, 56, 20, 5), wood, {2, 3, 4});
    toon(img, roundRect(8, 6, 14, 20, 1.5f), band, {1.5f, 1, 1.5f});
    toon(img, roundRect(50, 6, 56, 20, 1.5f), band, {1.5f, 1, 1.5f});
    fill(img, roundRect(11, 22, 53, 31, 3), rgb(0x3A1E14));
    for (int i = 0; i < 5; ++i) {
      float y = 22 - i * 3.0f;
      fill(
          img,
          polygon({{18 + i * 2.0f, 30}, {46 - i * 2.0f, 30}, {40 - i * 4.0f, y - 6}, {24 + i * 4.0f, y - 6}}),
          withAlpha(rgb(0xFFF0A0), 0.10f));
    }
    for (Vec2 c : {Vec2{20, 27}, Vec2{27, 25}, Vec2{35, 26}, Vec2{43, 27}, Vec2{31, 23}})
      toon(img, circle(c.x, c.y, 4), band, {1.2f, 1.5f, 2});
    toon(img, roundRect(6, 28, 58, 33, 1.5f), band, {1.5f, 1, 1.5f});
    star(img, 22, 14, 5, rgb(0xFFFFFF));
    star(img, 44, 18, 3.5f, rgb(0xFFF4B0));
  }
  return img;
}

// A hole going down: a dark pit in a rim of broken rock, with a ladder's top showing.
Image holeImage() {
  Image img(64, 64);
  uint32_t seed = hashName("hole");
  auto rough = [seed](float x, float y) { return (fbm(x / 6.0f, y / 6.0f, seed, 2) - 0.5f) * 4.0f; };
  Shape rim = roughened(ellipse(32, 34, 29, 26), rough, 2);
  Paint rock = [seed](float x, float y) {
    return mix(rgb(0x5E4A4E), rgb(0x8A7474), fbm(x / 7, y / 7, seed + 1, 2));
  };
  toonPaint(img, rim, rock, INK, {2, 4, 3});
  Shape pit = roughened(ellipse(32, 36, 21, 18), rough, 2);
  // The pit darkens with depth; its upper inner wall catches a little light.
  Paint depth = [](float x, float y) {
    float d = std::hypot((x - 32) / 21, (y - 40) / 16);
    return mix(rgb(0x05020A), rgb(0x3A2A34), smoothstep(0.2f, 1.1f, d) * (y < 36 ? 1.0f : 0.6f));
  };
  fill(img, grown(pit, 1.5f), INK);
  fill(img, pit, depth);
  // Ladder rails and rungs vanishing into the dark.
  for (float x : {25.0f, 39.0f}) fill(img, capsule(x, 22, x + (x < 32 ? 2 : -2), 46, 1.6f), rgb(0x8A5A34));
  for (int i = 0; i < 4; ++i) {
    float y = 25 + i * 6.0f, a = 1.0f - i * 0.24f;
    fill(img, capsule(26 + i * 0.5f, y, 38 - i * 0.5f, y, 1.3f), withAlpha(rgb(0xB07A48), a));
  }
  fill(img, pit & roundRect(0, 40, 64, 64, 0), withAlpha(rgb(0x05020A), 0.55f));
  return img;
}

}  // namespace

Jobs effectJobs() {
  return {
      [](AssetSink& s) {
        std::vector<Image> f;
        for (int i = 0; i < 24; ++i) f.push_back(bombFrame(i));
        s.image("assets/images/bomb.png", row(f));
      },
      [](AssetSink& s) {
        std::vector<Image> f;
        for (int i = 0; i < 7; ++i) f.push_back(explosionFrame(i));
        s.image("assets/images/explosion.png", row(f));
      },
      [](AssetSink& s) {
        std::vector<Image> f;
        for (int i = 1; i <= 6; ++i) f.push_back(dieFrame(i));
        s.image("assets/images/die.png", row(f));
      },
      [](AssetSink& s) {
        s.image("assets/images/chest.png", row({chestFrame(false), chestFrame(true)}));
      },
      [](AssetSink& s) { s.image("assets/images/hole.png", holeImage()); },
  };
}

}  // namespace assetgen
