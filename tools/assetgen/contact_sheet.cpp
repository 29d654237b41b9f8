// The contact sheet: every picture of the set at its own size on a checkerboard, with its path
// above it and its frame grid drawn over it.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "stb/stb_easy_font.h"
#include "stb/stb_image.h"
#include "stb/stb_image_write.h"
#include "tools/assetgen/families.hpp"
#include "tools/assetgen/frames.hpp"

namespace assetgen {
namespace {
namespace fs = std::filesystem;

void label(Image& img, int x, int y, const std::string& text, Color c, int scale) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  static float quads[4 * 4 * 2000];
  int n = stb_easy_font_print(0, 0, buf.data(), nullptr, quads, sizeof(quads));
  for (int q = 0; q < n; ++q) {
    // Each vertex is x, y, z, colour (4 floats' worth); a quad's corners are 0 and 2.
    const float* v = quads + q * 16;
    int x0 = static_cast<int>(v[0]), y0 = static_cast<int>(v[1]);
    int x1 = static_cast<int>(v[8]), y1 = static_cast<int>(v[9]);
    for (int yy = y0 * scale; yy < y1 * scale; ++yy)
      for (int xx = x0 * scale; xx < x1 * scale; ++xx) img.blend(x + xx, y + yy, c);
  }
}

struct Item {
  std::string rel;
  Image img;
};

}  // namespace

// Gathers every .png and .jpg under gameDir/assets/images, lays them out on shelves and writes one
// PNG. It returns false if no picture could be read or the write fails.
bool writeContactSheet(const std::string& gameDir, const std::string& outPng) {
  fs::path root = fs::path(gameDir) / "assets" / "images";
  std::vector<Item> items;
  std::error_code ec;
  // Passing an error code keeps the scan from throwing: a missing root or any later scan error
  // ends the loop, and an empty list then returns false.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string ext = it->path().extension().string();
    if (ext != ".png" && ext != ".jpg") continue;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb hand back RGBA whatever the file holds.
    unsigned char* data = stbi_load(it->path().c_str(), &w, &h, &n, 4);
    if (!data) {
      std::cerr << "assetgen: cannot read " << it->path() << "\n";
      continue;
    }
    // The path is made relative to gameDir with forward slashes, so it begins "assets/images/";
    // the label strips that prefix and findSheet is looked up by it.
    items.push_back({fs::relative(it->path(), gameDir).generic_string(), Image::fromRgba8(data, w, h)});
    stbi_image_free(data);
  }
  if (items.empty()) {
    std::cerr << "assetgen: no pictures under " << root << "\n";
    return false;
  }
  // Small pictures first, big backgrounds last; by name within a size class.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    // A picture counts as big above 400000 pixels; for example 800×600 = 480000 is big and sorts
    // after every small one.
    bool ba = a.img.width() * a.img.height() > 400000, bb = b.img.width() * b.img.height() > 400000;
    if (ba != bb) return bb;
    return a.rel < b.rel;
  });

  // Shelf layout.
  const int pad = 16, labelH = 24;
  int sheetW = 2400;
  // The sheet is at least 2400 wide and grows so the widest picture plus padding fits on one
  // shelf.
  for (const Item& it : items) sheetW = std::max(sheetW, it.img.width() + 2 * pad);
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = pad, y = pad, rowH = 0;
  for (const Item& it : items) {
    // A slot is as wide as the picture or 8 pixels per path character plus 8, whichever is larger.
    int w = std::max(it.img.width(), 8 * static_cast<int>(it.rel.size()) + 8);
    if (x + w + pad > sheetW) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    places.push_back({x, y});
    x += w + pad;
    // A shelf's height is its tallest picture plus the label strip.
    rowH = std::max(rowH, it.img.height() + labelH);
  }
  int sheetH = y + rowH + pad;

  Image sheet(sheetW, sheetH, rgb(0x202028));
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    int px = places[i].x, py = places[i].y + labelH;
    label(sheet, px, places[i].y + 2, it.rel.substr(std::string("assets/images/").size()), rgb(0xF0F0F0), 2);
    for (int yy = 0; yy < it.img.height(); ++yy)
      for (int xx = 0; xx < it.img.width(); ++xx)
        sheet.at(px + xx, py + yy) = ((xx / 8 + yy / 8) % 2) ? rgb(0x55555E) : rgb(0x44444C);
    sheet.draw(it.img, px, py);
    Color grid = rgb(0xFF40C0, 0.8f);
    const SheetGrid* layout = findSheet(it.rel);
    // A picture with no known frame layout counts as one frame, so only its border is drawn.
    int fw = layout ? layout->frameW : it.img.width(), fh = layout ? layout->frameH : it.img.height();
    // The line that falls just past the bottom edge is pulled onto the last row; for example with
    // height 78 and frame height 78, yy 0 and 78 draw rows 0 and 77.
    for (int yy = 0; yy <= it.img.height(); yy += fh)
      for (int xx = 0; xx < it.img.width(); ++xx)
        sheet.blend(px + xx, py + std::min(yy, it.img.height() - 1), grid);
    for (int xx = 0; xx <= it.img.width(); xx += fw)
      for (int yy = 0; yy < it.img.height(); ++yy)
        sheet.blend(px + std::min(xx, it.img.width() - 1), py + yy, grid);
  }
  std::vector<unsigned char> rgba = sheet.toRgba8();
  if (!stbi_write_png(outPng.c_str(), sheetW, sheetH, 4, rgba.data(), sheetW * 4)) {
    std::cerr << "assetgen: cannot write " << outPng << "\n";
    return false;
  }
  return true;
}

}  // namespace assetgen
