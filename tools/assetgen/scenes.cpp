// Story scenes: the sky Pobi wakes up to, the eyelids, Lirrel leaning in, and the evening.
#include <cmath>

#include "tools/assetgen/bust.hpp"
#include "tools/assetgen/families.hpp"
#include "tools/assetgen/noise.hpp"
#include "tools/assetgen/paint.hpp"

namespace assetgen {
namespace {

constexpr int W = 1920, H = 1080;

void cloud(Image& img, float x, float y, float s, Color body, Color shade) {
  Shape c = circle(x, y, s) | circle(x - s * 1.1f, y + s * 0.35f, s * 0.7f) |
            circle(x + s * 1.15f, y + s * 0.3f, s * 0.75f) | circle(x + s * 0.45f, y - s * 0.45f, s * 0.65f) |
            roundRect(x - s * 1.7f, y + s * 0.1f, x + s * 1.85f, y + s * 0.95f, s * 0.4f);
  toon(img, c, {rgb(0xFFFFFF), body, shade, shade}, {0.01f, s * 0.1f, s * 0.35f});
}

void leafCluster(Image& img, float x, float y, float r, uint32_t seed, const Tone& t) {
  auto bumpy = [seed, r](float px, float py) {
    return (fbm(px / (r * 0.3f), py / (r * 0.3f), seed, 2) - 0.5f) * r * 0.35f;
  };
  toon(img, roughened(circle(x, y, r), bumpy, r * 0.2f), t, {4, r * 0.18f, r * 0.3f});
}

// Looking straight up from the grass on a bright morning.
Image opBackground() {
  Image img(W, H);
  fill(img, roundRect(0, 0, W, H, 0),
       vgradient(0, H, {rgb(0x3C7FD8), rgb(0x6AA8EC), rgb(0xA8D8FA), rgb(0xD8F0FF)}));
  // Soft sun glow upper right.
  fill(img, circle(1500, 180, 420), [](float x, float y) {
    float d = std::hypot(x - 1500, y - 180) / 420;
    return withAlpha(rgb(0xFFF8D8), (1 - d) * (1 - d) * 0.6f);
  });
  Color cloudShade = rgb(0xC8DDF4);
  cloud(img, 560, 300, 90, rgb(0xF8FCFF), cloudShade);
  cloud(img, 1260, 520, 70, rgb(0xF8FCFF), cloudShade);
  cloud(img, 1560, 250, 55, rgb(0xF8FCFF), cloudShade);
  cloud(img, 300, 640, 50, rgb(0xF8FCFF), cloudShade);
  cloud(img, 900, 140, 40, rgb(0xF8FCFF), cloudShade);
  // Birds.
  for (Vec2 b : {Vec2{1050, 330}, Vec2{1110, 300}, Vec2{1160, 350}}) {
    stroke(img, curve({b.x - 18, b.y}, {b.x - 9, b.y - 10}, {b.x, b.y}, 0.01f), rgb(0x2A3A5A), 4);
    stroke(img, curve({b.x, b.y}, {b.x + 9, b.y - 10}, {b.x + 18, b.y}, 0.01f), rgb(0x2A3A5A), 4);
  }
  // Leaves of the trees around, framing the sky from the corners.
  Tone leaves{rgb(0x6CC25A), rgb(0x3A9A48), rgb(0x1E6434), rgb(0x12301E)};
  Tone dark{rgb(0x4AA048), rgb(0x2A7A3C), rgb(0x16502C), rgb(0x0E2616)};
  Rng rng("op-leaves");
  struct Corner {
    float x, y, dx, dy;
  };
  for (Corner c : {Corner{0, 0, 1, 1}, Corner{W, 0, -1, 1}, Corner{W, H, -1, -1}}) {
    for (int i = 0; i < 14; ++i) {
      float a = rng.range(0, 1.5708f), r = rng.range(40, 360);
      float x = c.x + c.dx * std::cos(a) * r, y = c.y + c.dy * std::sin(a) * r;
      leafCluster(img, x, y, rng.range(60, 120), static_cast<uint32_t>(i * 31 + 5), i % 3 ? leaves : dark);
    }
  }
  // A branch reaching in from the top left.
  toon(img, curve({-20, 120}, {200, 150}, {380, 90}, 16),
       {rgb(0x9A6A44), rgb(0x6E4628), rgb(0x4A2C1A), rgb(0x24121A)}, {4, 6, 8});
  for (int i = 0; i < 5; ++i) leafCluster(img, 200 + i * 50.0f, 100 + (i % 2) * 40.0f, 50, 900 + i, leaves);
  return img;
}

// The upper eyelid: opaque down to the middle line everywhere, its lashed edge curving lower in
// the middle. With its mirror image at the bottom, the two cover the whole screen.
Image opEyelid() {
  const int h = 620;
  Image img(W, h);
  auto edge = [](float x) {
    float u = x / W * 2 - 1;
    return 545.0f + 70.0f * (1 - u * u);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < W; ++x) {
      float e = edge(x + 0.5f);
      float cov = clamp01(e - (y + 0.5f) + 0.5f);
      if (cov <= 0) continue;
      float t = (y + 0.5f) / e;
      // Warm dark, a little lighter toward the lid's edge, where light comes through.
      Color c = mix(rgb(0x140608), rgb(0x4A1A1E), t * t);
      img.blend(x, y, c, cov);
    }
  // Lashes.
  for (int i = 0; i < 60; ++i) {
    float x = 60 + i * 30.0f, e = edge(x);
    float lean = (x / W - 0.5f) * 30;
    fill(img,
         curve({x, e - 8}, {x + lean * 0.3f, e + 10}, {x + lean, e + 2 + 18 * std::sin(i * 1.7f) * 0.3f + 8},
               2.5f),
         rgb(0x120406));
  }
  return img;
}

// Bilinear rotation of a picture about a pivot; the result is written into an out x out canvas
// with the pivot landing at (px2, py2).
Image rotatePicture(const Image& src, float angle, float px, float py, int ow, int oh, float px2, float py2) {
  Image out(ow, oh);
  float c = std::cos(angle), s = std::sin(angle);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      float dx = x + 0.5f - px2, dy = y + 0.5f - py2;
      float sx = px + dx * c + dy * s - 0.5f, sy = py - dx * s + dy * c - 0.5f;
      int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      float fx = sx - ix, fy = sy - iy;
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < 4; ++k) {
        int xx = ix + (k & 1), yy = iy + (k >> 1);
        float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        if (!src.inside(xx, yy)) continue;
        const Color& p = src.at(xx, yy);
        r += p.r * p.a * w;
        g += p.g * p.a * w;
        b += p.b * p.a * w;
        a += p.a * w;
      }
      if (a > 0) out.at(x, y) = {r / a, g / a, b / a, a};
    }
  return out;
}

// Lirrel leaning in over Pobi from the left edge, standing on the bottom edge.
Image opLirrel() {
  BustLayout lay{1000, 1300, 500, 330, 210, true};
  Image bust = drawBust(CastId::LIRREL, lay, {false, true, true});
  // Lean toward the middle of the screen; her body runs off the left and bottom edges.
  return rotatePicture(bust, 0.3f, 500, 1300, 760, 1000, 120, 1250);
}

// Late evening over the hills around the hub.
Image edBackground() {
  Image img(W, H);
  fill(img, roundRect(0, 0, W, H, 0),
       vgradient(0, 760, {rgb(0x1E1B4A), rgb(0x4A3274), rgb(0x9A4A7A), rgb(0xE8784A), rgb(0xFFC070)}));
  // First stars.
  Rng rng("ed-stars");
  for (int i = 0; i < 90; ++i) {
    float x = rng.range(0, W), y = rng.range(0, 330);
    float a = (1 - y / 330) * rng.range(0.4f, 1.0f);
    fill(img, circle(x, y, rng.range(1.2f, 2.6f)), withAlpha(rgb(0xFFF4D8), a));
  }
  // The setting sun, half behind the far hills, with a glow.
  fill(img, circle(1300, 640, 520), [](float x, float y) {
    float d = std::hypot(x - 1300, y - 640) / 520;
    return withAlpha(rgb(0xFFD890), (1 - d) * (1 - d) * 0.55f);
  });
  fill(img, circle(1300, 640, 110), vgradient(530, 750, {rgb(0xFFF2B0), rgb(0xFFB050)}));
  cloud(img, 420, 380, 46, rgb(0xD88AA0), rgb(0x9A5A8A));
  cloud(img, 1560, 300, 36, rgb(0xE89AA0), rgb(0xA86090));
  cloud(img, 900, 250, 28, rgb(0xC07AA0), rgb(0x8A5088));
  // Layers of hills, each darker and nearer.
  auto hills = [&](float base, float amp, float freq, uint32_t seed, Color c) {
    for (int x = 0; x < W; ++x) {
      float top = base - amp * fbm(x * freq, 0.5f, seed, 3);
      for (int y = static_cast<int>(top); y < H; ++y)
        img.blend(x, y, c, y == static_cast<int>(top) ? 1 - (top - y) : 1.0f);
    }
  };
  hills(720, 160, 0.004f, 11, rgb(0x7A4A7E));
  hills(780, 140, 0.006f, 23, rgb(0x4E3262));
  // Trees on the middle hill.
  Rng trees("ed-trees");
  for (int i = 0; i < 16; ++i) {
    float x = trees.range(0, W), y = 760 + trees.range(-20, 40), r = trees.range(26, 46);
    fill(img, roundRect(x - 5, y, x + 5, y + r * 1.2f, 3), rgb(0x2E1E40));
    fill(img,
         circle(x, y - r * 0.2f, r) | circle(x - r * 0.6f, y + r * 0.2f, r * 0.7f) |
             circle(x + r * 0.6f, y + r * 0.2f, r * 0.7f),
         rgb(0x34224A));
  }
  hills(860, 90, 0.003f, 37, rgb(0x2C1C40));
  // The home on the near hill, its window lit.
  float hx = 330, hy = 830;
  fill(img, roundRect(hx - 90, hy - 70, hx + 90, hy + 40, 4), rgb(0x24163A));
  fill(img, polygon({{hx - 115, hy - 60}, {hx, hy - 150}, {hx + 115, hy - 60}}), rgb(0x1E1232));
  fill(img, roundRect(hx - 40, hy - 40, hx - 5, hy - 5, 3), rgb(0xFFC860));
  fill(img, circle(hx - 22, hy - 22, 60), [&](float x, float y) {
    return withAlpha(rgb(0xFFC860), std::max(0.0f, 1 - std::hypot(x - hx + 22, y - hy + 22) / 60) * 0.35f);
  });
  fill(img, roundRect(hx + 40, hy - 180, hx + 60, hy - 110, 2), rgb(0x1E1232));
  // Two small figures sitting together on the hill, watching the sun go down.
  Color sil = rgb(0x1A1028);
  for (Vec2 f : {Vec2{1180, 872}, Vec2{1222, 874}}) {
    fill(img, circle(f.x, f.y - 34, 17), sil);
    fill(img, roundRect(f.x - 14, f.y - 20, f.x + 14, f.y + 8, 8), sil);
  }
  fill(img, circle(1172, 822, 7) | circle(1188, 822, 7), sil);  // Pobi's hood ears
  fill(img, capsule(1236, 832, 1246, 852, 6, 3), sil);          // Velka's ponytail
  // Near ground, dark, where the text is read.
  hills(950, 50, 0.002f, 53, rgb(0x1A1028));
  for (int i = 0; i < 40; ++i) {
    float x = rng.range(0, W), y = rng.range(930, 990);
    fill(img, curve({x, y + 14}, {x + 2, y + 4}, {x + rng.range(-6, 6), y - 6}, 1.5f), rgb(0x1A1028));
  }
  return img;
}

}  // namespace

Jobs sceneJobs() {
  return {
      [](AssetSink& s) { s.image("assets/images/scene/op_background.jpg", opBackground()); },
      [](AssetSink& s) { s.image("assets/images/scene/op_eyelid.png", opEyelid()); },
      [](AssetSink& s) { s.image("assets/images/scene/op_lirrel.png", opLirrel()); },
      [](AssetSink& s) { s.image("assets/images/scene/ed_background.jpg", edBackground()); },
  };
}

}  // namespace assetgen
