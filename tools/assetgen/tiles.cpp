// Tile sheets: 64 x 64 cells side by side in index order.
#include <cmath>

#include "tools/assetgen/families.hpp"
#include "tools/assetgen/noise.hpp"
#include "tools/assetgen/paint.hpp"
#include "tools/assetgen/tile_art.hpp"

namespace assetgen {
namespace {

constexpr int T = 64;
const Color INK = rgb(0x24121A);  // line colour of all scenery

// Tileable ground: fbm with a period of one tile.
Image ground(uint32_t seed, Color dark, Color mid, Color light, float scale, float contrast) {
  Image img(T, T);
  int period = static_cast<int>(scale);
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      float u = x * scale / T, v = y * scale / T;
      float n = fbm(u, v, seed, 3, period);
      n = clamp01(0.5f + (n - 0.5f) * contrast);
      Color c = n < 0.5f ? mix(dark, mid, n * 2) : mix(mid, light, (n - 0.5f) * 2);
      img.at(x, y) = c;
    }
  return img;
}

// A pebble: small toon ellipse.
void pebble(Image& img, float x, float y, float r, Color c, Color line) {
  toon(img, ellipse(x, y, r * 1.3f, r), {lighter(c, 0.35f), c, darker(c, 0.4f), line}, {1.0f, 1.2f, 1.5f});
}

Image caveFloor() {
  Image img = ground(hashName("cave-floor"), rgb(0x2A1D24), rgb(0x3A2A2F), rgb(0x4A3638), 4, 1.6f);
  Rng rng("cave-floor-pebbles");
  // Fine grit, wrapped at the edges so neighbours join.
  for (int i = 0; i < 60; ++i) {
    int x = rng.intRange(0, T - 1), y = rng.intRange(0, T - 1);
    img.blend(x, y, rng.uniform() < 0.5f ? rgb(0x1E141A) : rgb(0x5A4444), 0.7f);
  }
  // Few, soft-edged pebbles: the floor repeats every cell, so strong marks would show a grid
  // and compete with the rocks for the eye.
  for (int i = 0; i < 3; ++i) {
    float x = rng.range(8, 56), y = rng.range(8, 56);
    pebble(img, x, y, rng.range(1.8f, 3.0f), rgb(0x4E3E3E), rgb(0x2A1D24));
  }
  // A faint hairline crack.
  stroke(img, curve({10, 40}, {20, 34}, {28, 44}, 0.1f), withAlpha(rgb(0x1C1218), 0.45f), 1.0f);
  return img;
}

Image caveRockWall() {
  Image img = caveFloor();
  drawRockBlock(img, 0, 0, rgb(0xB8693A), INK, hashName("cave-rock"), 0);
  return img;
}

Image caveHardRock(int stage) {
  Image img = caveFloor();
  drawHardBlock(img, 0, 0, stage, INK);
  return img;
}

Image caveDiceRock() {
  Image img = caveFloor();
  drawDiceBlock(img, 0, 0, INK);
  return img;
}

// ---- hub ----

Image grass(uint32_t seed) {
  Image img = ground(seed, rgb(0x2F7D3A), rgb(0x43A047), rgb(0x62B752), 4, 1.5f);
  Rng rng(seed + 7);
  for (int i = 0; i < 34; ++i) {
    float x = rng.range(2, 62), y = rng.range(4, 62);
    float h = rng.range(3, 6), lean = rng.range(-1.5f, 1.5f);
    Color c = rng.uniform() < 0.5f ? rgb(0x2A6E34) : rgb(0x7CC860);
    stroke(img, curve({x, y}, {x + lean * 0.3f, y - h * 0.6f}, {x + lean, y - h}, 0.1f), c, 1.0f);
  }
  return img;
}

// Every grass cell is the same picture, so no flowers here: they would repeat in a grid.
Image hubGrass() {
  return grass(hashName("hub-grass"));
}

Image hubPath() {
  Image img = ground(hashName("hub-path"), rgb(0xA8633A), rgb(0xC98552), rgb(0xDDA46C), 4, 1.4f);
  Rng rng("hub-path-pebbles");
  for (int i = 0; i < 7; ++i)
    pebble(img, rng.range(6, 58), rng.range(6, 58), rng.range(1.5f, 2.8f), rgb(0xE3C29A), rgb(0x7A4526));
  for (int i = 0; i < 50; ++i) img.blend(rng.intRange(0, 63), rng.intRange(0, 63), rgb(0x8E522E), 0.6f);
  return img;
}

Image hubFloor() {
  // Wooden planks, two per tile, seams at the tile edges so the floor reads as boards.
  Image img(T, T);
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      int plank = y / 16;
      float grain = fbm(x / 16.0f + plank * 3.1f, y / 3.0f, hashName("planks"), 3, 0);
      Color base = plank % 2 ? rgb(0xB07A48) : rgb(0xA06C3E);
      Color c = mix(darker(base, 0.15f), lighter(base, 0.15f), grain);
      int ly = y % 16;
      if (ly == 0) c = lighter(base, 0.3f);
      if (ly == 15) c = rgb(0x5A3420);
      // Butt joints, staggered per plank.
      int jx = (plank * 23 + 11) % T;
      if (x == jx && ly != 0 && ly != 15) c = rgb(0x5A3420);
      if (x == (jx + 1) % T && ly != 0 && ly != 15) c = lighter(base, 0.25f);
      img.at(x, y) = c;
    }
  for (int p = 0; p < 4; ++p) {
    int jx = (p * 23 + 11) % T;
    fill(img, circle(jx - 3.0f, p * 16 + 8.0f, 1.0f), rgb(0x4A2A18));
    fill(img, circle(jx + 4.0f, p * 16 + 8.0f, 1.0f), rgb(0x4A2A18));
  }
  return img;
}

Image hubTree() {
  Image img = grass(hashName("hub-tree-grass"));
  groundShadow(img, 34, 56, 28, 7, 0.45f);
  toon(img, roundRect(27, 42, 37, 60, 3), {rgb(0x9A6A44), rgb(0x7A4E30), rgb(0x4E2E1E), INK}, {1.5f, 2, 3});
  uint32_t seed = hashName("tree-leaves");
  auto bumpy = [seed](float x, float y) { return (fbm(x / 7.0f, y / 7.0f, seed, 2) - 0.5f) * 5.0f; };
  // A full, round crown that nearly fills the cell, so rows of trees close into a canopy.
  Shape crown = roughened(
      circle(32, 25, 21) | circle(15, 32, 13) | circle(49, 32, 13) | circle(23, 14, 12) | circle(41, 14, 12),
      bumpy, 2.5f);
  toon(img, crown, {rgb(0x5DB24E), rgb(0x2F8A3E), rgb(0x1C5A32), rgb(0x12301E)}, {2, 6, 7});
  // Leaf clusters catching the light.
  Rng rng("tree-clusters");
  for (int i = 0; i < 7; ++i) {
    float a = rng.range(3.3f, 5.0f), r = rng.range(6, 14);
    float x = 32 + std::cos(a) * r, y = 26 + std::sin(a) * r;
    stroke(img, curve({x - 3, y + 1}, {x, y - 2}, {x + 3, y + 1}, 0.1f), rgb(0x7CCB5C), 1.2f);
  }
  return img;
}

Image hubFence() {
  Image img = grass(hashName("hub-fence-grass"));
  Tone wood{rgb(0xC48A55), rgb(0x9A6234), rgb(0x6A3E22), INK};
  groundShadow(img, 32, 52, 34, 5, 0.35f);
  // Rails run edge to edge so neighbouring fences join up.
  toon(img, roundRect(-4, 22, 68, 30, 2), wood, {1.5f, 1.5f, 2});
  toon(img, roundRect(-4, 38, 68, 46, 2), wood, {1.5f, 1.5f, 2});
  for (float px : {12.0f, 44.0f}) {
    toon(img, polygon({{px - 6, 16}, {px, 9}, {px + 6, 16}, {px + 6, 54}, {px - 6, 54}}), wood, {1.5f, 2, 3});
    fill(img, circle(px, 26, 1.2f), rgb(0x3A2418));
    fill(img, circle(px, 42, 1.2f), rgb(0x3A2418));
  }
  return img;
}

Image hubBoulder() {
  Image img = grass(hashName("hub-boulder-grass"));
  groundShadow(img, 34, 54, 30, 9, 0.45f);
  uint32_t seed = hashName("boulder");
  auto rough = [seed](float x, float y) { return (fbm(x / 9.0f, y / 9.0f, seed, 2) - 0.5f) * 4.0f; };
  Shape big = roughened(roundRect(4, 10, 60, 58, 16), rough, 2);
  Paint stone = [seed](float x, float y) {
    float n = fbm(x / 10.0f, y / 10.0f, seed + 3, 3);
    return mix(rgb(0x7F8790), rgb(0xA3AAB2), n);
  };
  toonPaint(img, big, stone, INK, {2, 5, 7});
  stroke(img, curve({20, 22}, {26, 34}, {22, 44}, 0.1f), rgb(0x4C5260), 1.5f);
  stroke(img, curve({40, 18}, {36, 26}, {44, 30}, 0.1f), rgb(0x4C5260), 1.5f);
  // Moss on top.
  fill(img, roughened(ellipse(24, 14, 12, 4), rough, 2), rgb(0x4E9A45));
  return img;
}

Image hubBreakable() {
  Image img = grass(hashName("hub-breakable-grass"));
  groundShadow(img, 33, 55, 28, 7, 0.4f);
  drawRockBlock(img, 0, 0, rgb(0xC0763F), INK, hashName("hub-rock"), 6);
  return img;
}

Image sheet(const std::vector<Image>& tiles) {
  Image out(T * static_cast<int>(tiles.size()), T);
  for (size_t i = 0; i < tiles.size(); ++i) out.draw(tiles[i], static_cast<int>(i) * T, 0);
  return out;
}

}  // namespace

Jobs tileJobs() {
  return {
      [](AssetSink& s) {
        s.image("assets/images/cave.png",
                sheet({caveFloor(), caveRockWall(), caveHardRock(0), caveHardRock(1), caveHardRock(2),
                       caveHardRock(3), caveDiceRock()}));
      },
      [](AssetSink& s) {
        s.image("assets/images/hub.png", sheet({hubGrass(), hubPath(), hubFloor(), hubTree(), hubFence(),
                                                hubBoulder(), hubBreakable()}));
      },
  };
}

}  // namespace assetgen
