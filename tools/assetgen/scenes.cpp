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

// A pointed leaf: the lens between two circles, turned to point along angle.
Shape leafShape(float x, float y, float len, float width, float angle) {
  float r = (len * len / 4 + width * width / 4) / width, d = r - width / 2;
  Shape lens = circle(x, y - d, r) & circle(x, y + d, r);
  return rotated(moved(lens, len / 2, 0), angle, x, y);
}

// A spray of leaves fanning out from a twig; leaves toward the sun are lit through.
void leafSpray(Image& img, float x, float y, float r, float dir, Rng& rng, const Tone& t, const Tone& lit) {
  Color vein = withAlpha(t.lo, 0.8f);
  int n = 7;
  for (int i = 0; i < n; ++i) {
    float a = dir + (i - (n - 1) / 2.0f) * 0.32f + rng.range(-0.1f, 0.1f);
    float len = r * rng.range(0.75f, 1.0f), w = len * 0.42f;
    float bx = x + std::cos(dir) * r * 0.15f * i / n, by = y + std::sin(dir) * r * 0.15f * i / n;
    const Tone& tn = rng.uniform() < 0.3f ? lit : t;
    toon(img, leafShape(bx, by, len, w, a), tn, {3, len * 0.08f, len * 0.12f});
    fill(img,
         capsule(bx + std::cos(a) * len * 0.1f, by + std::sin(a) * len * 0.1f, bx + std::cos(a) * len * 0.85f,
                 by + std::sin(a) * len * 0.85f, 1.2f),
         vein);
  }
}

// A mass of foliage: a dark bumpy body with sprays of lit leaves over its edge.
void canopy(Image& img, float x, float y, float r, uint32_t seed, const Tone& body, const Tone& t,
            const Tone& lit) {
  auto bumpy = [seed, r](float px, float py) {
    return (fbm(px / (r * 0.25f), py / (r * 0.25f), seed, 2) - 0.5f) * r * 0.4f;
  };
  toon(img, roughened(circle(x, y, r), bumpy, r * 0.2f), body, {4, r * 0.12f, r * 0.3f});
  Rng rng(seed);
  for (int i = 0; i < 9; ++i) {
    float a = rng.range(0, 6.2832f), d = r * rng.range(0.45f, 0.95f);
    leafSpray(img, x + std::cos(a) * d, y + std::sin(a) * d, r * rng.range(0.3f, 0.42f), a, rng, t, lit);
  }
}

// A bough tapering from r0 to r1 along a quadratic curve.
Shape branch(Vec2 a, Vec2 c, Vec2 b, float r0, float r1) {
  Shape out;
  Vec2 prev = a;
  for (int i = 1; i <= 10; ++i) {
    float t = i / 10.0f, u = 1 - t;
    Vec2 p{u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
    Shape seg = capsule(prev.x, prev.y, p.x, p.y, lerp(r0, r1, (i - 1) / 10.0f), lerp(r0, r1, t));
    out = out.empty() ? seg : (out | seg);
    prev = p;
  }
  return out;
}

// A blade of grass from the bottom edge, tapering to a tip.
void blade(Image& img, float x, float h, float lean, float w, const Tone& t) {
  Shape b = polygon({{x - w, H + 4},
                     {x + w, H + 4},
                     {x + lean * 0.6f + w * 0.4f, H - h * 0.6f},
                     {x + lean, H - h},
                     {x + lean * 0.6f - w * 0.4f, H - h * 0.6f}});
  toon(img, b, t, {3, w * 0.4f, w * 0.6f});
}

// Looking straight up from the grass on a bright morning, through the trees.
Image opBackground() {
  Image img(W, H);
  const float sunX = 1480, sunY = 170;
  fill(img, roundRect(0, 0, W, H, 0),
       vgradient(0, H, {rgb(0x3C7FD8), rgb(0x6AA8EC), rgb(0xA8D8FA), rgb(0xDDF2FF)}));
  // Sun rays: soft wedges turning about the sun, fading with distance.
  fill(img, roundRect(0, 0, W, H, 0), [&](float x, float y) {
    float a = std::atan2(y - sunY, x - sunX), d = std::hypot(x - sunX, y - sunY);
    float ray = std::pow(std::max(0.0f, std::sin(a * 9.0f + 0.4f)), 6.0f);
    return withAlpha(rgb(0xFFF6D0), ray * 0.22f * std::max(0.0f, 1 - d / 1500));
  });
  fill(img, circle(sunX, sunY, 520), [&](float x, float y) {
    float d = std::hypot(x - sunX, y - sunY) / 520;
    return withAlpha(rgb(0xFFF8D8), (1 - d) * (1 - d) * 0.75f);
  });
  fill(img, circle(sunX, sunY, 70), withAlpha(rgb(0xFFFDF0), 0.95f));
  // Thin high cloud streaks, then the puffy clouds.
  Rng sky("op-sky");
  for (int i = 0; i < 7; ++i) {
    float x = sky.range(200, 1700), y = sky.range(80, 600), l = sky.range(120, 260);
    fill(img, rotated(ellipse(x, y, l, 9), -0.12f, x, y), withAlpha(rgb(0xFFFFFF), 0.35f));
    fill(img, rotated(ellipse(x + l * 0.3f, y + 16, l * 0.6f, 6), -0.12f, x, y),
         withAlpha(rgb(0xFFFFFF), 0.25f));
  }
  Color cloudShade = rgb(0xC0D6F0);
  cloud(img, 560, 300, 90, rgb(0xF8FCFF), cloudShade);
  cloud(img, 1260, 520, 70, rgb(0xF8FCFF), cloudShade);
  cloud(img, 880, 150, 40, rgb(0xF8FCFF), cloudShade);
  cloud(img, 300, 640, 50, rgb(0xF8FCFF), cloudShade);
  cloud(img, 1000, 700, 34, rgb(0xF8FCFF), cloudShade);
  // Birds.
  for (Vec2 b : {Vec2{1050, 330}, Vec2{1110, 300}, Vec2{1160, 350}, Vec2{1010, 370}}) {
    stroke(img, curve({b.x - 18, b.y}, {b.x - 9, b.y - 10}, {b.x, b.y}, 0.01f), rgb(0x2A3A5A), 4);
    stroke(img, curve({b.x, b.y}, {b.x + 9, b.y - 10}, {b.x + 18, b.y}, 0.01f), rgb(0x2A3A5A), 4);
  }
  // Trees over Pobi, framing the sky from three corners: branches first, then foliage.
  Tone bark{rgb(0x9A6A44), rgb(0x6E4628), rgb(0x4A2C1A), rgb(0x24121A)};
  toon(img, branch({-40, 140}, {220, 170}, {440, 70}, 20, 4), bark, {4, 6, 8});
  toon(img, branch({180, 160}, {260, 240}, {340, 262}, 9, 3), bark, {3, 4, 5});
  toon(img, branch({W + 40, 60}, {W - 200, 140}, {W - 330, 330}, 22, 4), bark, {4, 6, 8});
  toon(img, branch({W + 40, H - 40}, {W - 200, H - 120}, {W - 300, H - 330}, 24, 4), bark, {4, 6, 8});
  Tone body{rgb(0x3A8A44), rgb(0x22683A), rgb(0x144A2C), rgb(0x0E2616)};
  Tone leaves{rgb(0x8AD060), rgb(0x4AA84C), rgb(0x2A7A3C), rgb(0x12301E)};
  Tone lit{rgb(0xD8F08A), rgb(0x9AD866), rgb(0x5AA848), rgb(0x1E4A22)};
  struct Corner {
    float x, y, dx, dy;
  };
  Rng rng("op-leaves");
  int k = 0;
  for (Corner c : {Corner{0, 0, 1, 1}, Corner{W, 0, -1, 1}, Corner{W, H, -1, -1}}) {
    for (int i = 0; i < 9; ++i) {
      float a = rng.range(0, 1.5708f), r = rng.range(40, 330);
      float x = c.x + c.dx * std::cos(a) * r, y = c.y + c.dy * std::sin(a) * r;
      canopy(img, x, y, rng.range(70, 120), static_cast<uint32_t>(++k * 37 + 11), body, leaves, lit);
    }
  }
  // A few loose sprays hanging off the top-left branch.
  Rng spray("op-spray");
  for (int i = 0; i < 4; ++i)
    leafSpray(img, 260 + i * 45.0f, 150 + (i % 2) * 50.0f, 50, 1.3f, spray, leaves, lit);
  // Grass blades poking into the bottom-left of the view: Pobi is lying in a meadow.
  Tone grass{rgb(0x9AD866), rgb(0x5AB04A), rgb(0x2E7A3A), rgb(0x12301E)};
  Tone grassDark{rgb(0x6AB850), rgb(0x3A8E40), rgb(0x1E5A2E), rgb(0x0E2616)};
  Rng g("op-grass");
  for (int i = 0; i < 36; ++i) {
    float x = g.range(-40, 620), h = g.range(60, 260) * (1 - std::max(0.0f, x - 300) / 500);
    blade(img, x, h, g.range(-50, 70), g.range(8, 16), i % 3 ? grass : grassDark);
  }
  // A dandelion head and some drifting seeds.
  stroke(img, curve({470, H + 10}, {480, 900}, {500, 800}, 0.01f), rgb(0x3A8E40), 7);
  for (int i = 0; i < 24; ++i) {
    float a = i * 0.2618f;
    stroke(img, capsule(500, 800, 500 + std::cos(a) * 34, 800 + std::sin(a) * 34, 0.01f),
           withAlpha(rgb(0xFFFFFF), 0.8f), 2);
    fill(img, circle(500 + std::cos(a) * 36, 800 + std::sin(a) * 36, 4), withAlpha(rgb(0xFFFFFF), 0.9f));
  }
  fill(img, circle(500, 800, 8), rgb(0xC8B070));
  Rng seeds("op-seeds");
  for (int i = 0; i < 9; ++i) {
    float x = seeds.range(560, 1400), y = seeds.range(300, 760), s = seeds.range(0.6f, 1.1f);
    stroke(img, capsule(x, y, x + 6 * s, y + 16 * s, 0.01f), withAlpha(rgb(0xFFFFFF), 0.8f), 1.5f);
    for (int j = 0; j < 7; ++j) {
      float a = -2.6f + j * 0.35f;
      stroke(img, capsule(x, y, x + std::cos(a) * 14 * s, y + std::sin(a) * 14 * s, 0.01f),
             withAlpha(rgb(0xFFFFFF), 0.75f), 1.5f);
    }
  }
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

// Late evening over the hills around the hub: the sun going down behind the far hills, the
// home with its window lit, and Pobi and Velka sitting together on the knoll, watching.
Image edBackground() {
  Image img(W, H);
  const float sunX = 1300, sunY = 640;
  fill(img, roundRect(0, 0, W, H, 0),
       vgradient(0, 760, {rgb(0x1A1844), rgb(0x3E2C6C), rgb(0x8A4478), rgb(0xE0704A), rgb(0xFFC070)}));
  // First stars, a few of them twinkling, and a thin new moon.
  Rng rng("ed-stars");
  for (int i = 0; i < 110; ++i) {
    float x = rng.range(0, W), y = rng.range(0, 360);
    float a = (1 - y / 360) * rng.range(0.4f, 1.0f);
    fill(img, circle(x, y, rng.range(1.2f, 2.6f)), withAlpha(rgb(0xFFF4D8), a));
  }
  for (int i = 0; i < 8; ++i) {
    float x = rng.range(0, W), y = rng.range(20, 220);
    fill(img, sparkle(x, y, rng.range(7, 12), 0.22f), withAlpha(rgb(0xFFF8E0), 0.9f));
  }
  fill(img, circle(260, 150, 150), [](float x, float y) {
    return withAlpha(rgb(0xE8E0FF),
                     std::pow(std::max(0.0f, 1 - std::hypot(x - 260, y - 150) / 150), 2.0f) * 0.35f);
  });
  fill(img, circle(260, 150, 44) - circle(280, 138, 40), rgb(0xFFF6DA));
  // The sun's glow, the sun, and thin bands of cloud across it.
  fill(img, circle(sunX, sunY, 620), [&](float x, float y) {
    float d = std::hypot(x - sunX, (y - sunY) * 1.4f) / 620;
    return withAlpha(rgb(0xFFD890), std::max(0.0f, 1 - d) * std::max(0.0f, 1 - d) * 0.6f);
  });
  fill(img, circle(sunX, sunY, 110), vgradient(530, 750, {rgb(0xFFF4C0), rgb(0xFFB050)}));
  for (int i = 0; i < 3; ++i) {
    float y = 560 + i * 36.0f, l = 260 - i * 40.0f;
    fill(img, ellipse(sunX - 40 + i * 50, y, l, 6 - i), withAlpha(rgb(0xC86080), 0.75f));
  }
  // Clouds lit pink from below by the low sun.
  cloud(img, 420, 380, 46, rgb(0xD88AA0), rgb(0x8A5088));
  cloud(img, 1620, 300, 36, rgb(0xE89AA0), rgb(0x9A5A8A));
  cloud(img, 900, 250, 28, rgb(0xC07AA0), rgb(0x7A4A80));
  // Hills, each nearer layer darker; ridges catch the last light near the sun.
  auto hills = [&](auto top, Color ridge, Color base, float depth, float rimA) {
    for (int x = 0; x < W; ++x) {
      float t0 = top(static_cast<float>(x));
      float near = std::exp(-std::abs(x - sunX) / 520.0f);
      Color rim = mix(ridge, rgb(0xFFB070), rimA * (0.35f + 0.65f * near));
      for (int y = std::max(0, static_cast<int>(t0)); y < H; ++y) {
        float d = y + 0.5f - t0;
        Color c = mix(ridge, base, clamp01(d / depth));
        if (d < 4) c = mix(rim, c, d / 4);
        img.blend(x, y, c, y == static_cast<int>(t0) ? 1 - (t0 - y) : 1.0f);
      }
    }
  };
  hills([](float x) { return 720 - 160 * fbm(x * 0.004f, 0.5f, 11, 3); }, rgb(0x8A5482), rgb(0x6A4078), 160,
        0.8f);
  hills([](float x) { return 780 - 140 * fbm(x * 0.006f, 0.5f, 23, 3); }, rgb(0x5E3A6C), rgb(0x46305C), 140,
        0.7f);
  // Trees on the middle hill, round ones and pines, rim-lit on the side toward the sun.
  Rng trees("ed-trees");
  Color treeC = rgb(0x34224A);
  for (int i = 0; i < 18; ++i) {
    float x = trees.range(0, W), y = 760 + trees.range(-20, 40), r = trees.range(26, 46);
    Shape t;
    if (i % 3 == 0)
      t = polygon({{x, y - r * 2.2f}, {x + r * 0.8f, y + r * 0.4f}, {x - r * 0.8f, y + r * 0.4f}}) |
          roundRect(x - 4, y, x + 4, y + r, 2);
    else
      t = circle(x, y - r * 0.2f, r) | circle(x - r * 0.6f, y + r * 0.2f, r * 0.7f) |
          circle(x + r * 0.6f, y + r * 0.2f, r * 0.7f) | roundRect(x - 5, y, x + 5, y + r * 1.2f, 3);
    fill(img, t, treeC);
    float side = x < sunX ? 1.0f : -1.0f, near = std::exp(-std::abs(x - sunX) / 600.0f);
    fill(img, t - moved(t, side * 5, 3), withAlpha(rgb(0xE88A6A), 0.3f + 0.6f * near));
  }
  // The near hill with the home, and the knoll on the right.
  auto nearTop = [](float x) {
    float knoll = 150 * std::exp(-((x - 1700) / 230) * ((x - 1700) / 230));
    return 880 - 80 * fbm(x * 0.003f, 0.5f, 37, 3) - knoll;
  };
  hills(nearTop, rgb(0x34224C), rgb(0x22163A), 120, 0.55f);
  // Home: walls, roof, lit window and door, a chimney breathing smoke.
  float hx = 330, hy = 810;
  Color wall = rgb(0x2A1A40), roof = rgb(0x1E1232);
  fill(img, roundRect(hx - 90, hy - 70, hx + 90, hy + 60, 4), wall);
  fill(img, roundRect(hx + 40, hy - 180, hx + 62, hy - 100, 2), roof);
  fill(img,
       polygon({{hx - 120, hy - 56},
                {hx, hy - 152},
                {hx + 120, hy - 56},
                {hx + 112, hy - 48},
                {hx, hy - 138},
                {hx - 112, hy - 48}}),
       roof);
  fill(img, polygon({{hx - 112, hy - 48}, {hx, hy - 138}, {hx + 112, hy - 48}}), rgb(0x24163A));
  fill(img, polygon({{hx, hy - 152}, {hx + 120, hy - 56}, {hx + 112, hy - 48}, {hx, hy - 140}}),
       withAlpha(rgb(0xE88A6A), 0.55f));
  Color warm = rgb(0xFFC860);
  fill(img, circle(hx - 22, hy - 22, 90), [&](float x, float y) {
    return withAlpha(warm, std::max(0.0f, 1 - std::hypot(x - hx + 22, y - hy + 22) / 90) * 0.3f);
  });
  fill(img, roundRect(hx - 44, hy - 44, hx - 2, hy - 2, 3), warm);
  fill(img, roundRect(hx - 25, hy - 44, hx - 21, hy - 2, 0) | roundRect(hx - 44, hy - 25, hx - 2, hy - 21, 0),
       wall);
  fill(img, roundRect(hx + 25, hy - 20, hx + 60, hy + 60, 14), rgb(0xE8A050));
  fill(img, circle(hx + 52, hy + 22, 3), wall);
  fill(img, ellipse(hx + 42, hy + 66, 40, 8), withAlpha(warm, 0.25f));
  for (int i = 0; i < 6; ++i) {
    float t = i / 5.0f;
    fill(img, circle(hx + 51 + std::sin(t * 3.5f) * 22 + t * 40, hy - 200 - t * 150, 12 + t * 22),
         withAlpha(rgb(0x8A7098), 0.35f * (1 - t * 0.7f)));
  }
  // A fence running down from the home.
  for (int i = 0; i < 7; ++i) {
    float x = hx + 120 + i * 46.0f, y = nearTop(x) + 8;
    fill(img, roundRect(x - 4, y - 44, x + 4, y + 6, 2), roof);
    if (i) {
      float px = x - 46, py = nearTop(px) + 8;
      fill(img, capsule(px, py - 34, x, y - 34, 3) | capsule(px, py - 18, x, y - 18, 3), roof);
    }
  }
  // Pobi and Velka sitting side by side on the knoll, edged with the sunset.
  Color sil = rgb(0x1C1230), rimC = rgb(0xFFB070);
  float ky = nearTop(1700);
  Shape pobiS = circle(1668, ky - 72, 26) | circle(1650, ky - 96, 10) | circle(1686, ky - 96, 10) |
                roundRect(1644, ky - 54, 1692, ky + 4, 16);
  Shape velkaS = circle(1730, ky - 70, 25) | capsule(1752, ky - 84, 1772, ky - 46, 9, 4) |
                 roundRect(1708, ky - 52, 1754, ky + 4, 16);
  Shape pair = pobiS | velkaS | capsule(1690, ky - 30, 1712, ky - 32, 6);  // holding hands
  fill(img, pair, sil);
  fill(img, pair - moved(pair, 4, 2), withAlpha(rimC, 0.9f));
  // Near ground, dark, where the text is read, with grass against the sky and fireflies.
  hills([](float x) { return 960 - 40 * fbm(x * 0.002f, 0.5f, 53, 3); }, rgb(0x1E1432), rgb(0x140C24), 100,
        0.25f);
  Rng grass("ed-grass");
  for (int i = 0; i < 160; ++i) {
    float x = grass.range(0, W), y = nearTop(x) + 6;
    float h = grass.range(8, 22), lean = grass.range(-6, 6);
    if (std::abs(x - hx) < 100) continue;
    fill(img, polygon({{x - 3, y}, {x + 3, y}, {x + lean, y - h}}), rgb(0x34224C));
  }
  Rng flies("ed-flies");
  for (int i = 0; i < 26; ++i) {
    float x = flies.range(40, W - 40), y = flies.range(820, 1060);
    fill(img, circle(x, y, 16), [&](float px, float py) {
      return withAlpha(rgb(0xFFF0A0), std::max(0.0f, 1 - std::hypot(px - x, py - y) / 16) * 0.35f);
    });
    fill(img, circle(x, y, 2.5f), rgb(0xFFF8C8));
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
