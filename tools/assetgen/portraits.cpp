// Talk portraits: the picture, and blink and talk overlays that hold only what changes, cut out
// at the overlay position the talk places them at, so they sit exactly on the face.
#include <stdexcept>
#include <string>

#include "tools/assetgen/bust.hpp"
#include "tools/assetgen/families.hpp"

namespace assetgen {
namespace {

struct PortraitSpec {
  CastId id;
  const char* name;
  int offX, offY;  // where the talk puts the overlays
  int width, height;
  float headR, eyeDrop;  // eyes this far below offY, in head radii
};

// Widths are chosen so each face sits about 250 px in from its screen edge: a fifth of every
// portrait hangs off the screen, on the left for Pobi and on the right for the others.
constexpr PortraitSpec PORTRAITS[] = {
    {CastId::POBI, "pobi", 303, 190, 765, 900, 170, 0.55f},
    {CastId::SHOON, "shoon", 310, 158, 825, 900, 160, 0.95f},
    {CastId::LIRREL, "lirrel", 268, 153, 772, 900, 165, 0.6f},
    {CastId::TAVREN, "tavren", 241, 450, 739, 1100, 180, 0.55f},
    {CastId::VELKA, "velka", 364, 187, 892, 900, 170, 0.6f},
};
constexpr int OVERLAY_W = 260;

// Only the pixels that differ from the base picture, inside the overlay box.
Image overlay(const Image& base, const Image& variant, int x0, int y0, int w, int h,
              const std::string& what) {
  Image out(w, h);
  int changedOutside = 0;
  for (int y = 0; y < base.height(); ++y)
    for (int x = 0; x < base.width(); ++x) {
      const Color &a = base.at(x, y), &b = variant.at(x, y);
      bool same =
          std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-4f;
      if (same) continue;
      if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) {
        ++changedOutside;
        continue;
      }
      out.at(x - x0, y - y0) = b;
    }
  if (changedOutside) throw std::runtime_error(what + ": overlay reaches outside its box");
  return out;
}

void makePortrait(AssetSink& sink, const PortraitSpec& p) {
  BustLayout lay{p.width,
                 p.height,
                 static_cast<float>(p.offX + OVERLAY_W / 2),
                 p.offY + p.eyeDrop * p.headR,
                 p.headR,
                 p.id == CastId::POBI};
  Image base = drawBust(p.id, lay, {});
  Image blink = drawBust(p.id, lay, {true, false, false});
  Image talk = drawBust(p.id, lay, {false, true, false});
  int oh = static_cast<int>(p.eyeDrop * p.headR + 0.75f * p.headR);
  std::string stem = std::string("assets/images/stand/stand-") + p.name;
  sink.image(stem + ".png", base);
  sink.image(stem + "-blink.png", overlay(base, blink, p.offX, p.offY, OVERLAY_W, oh, stem + "-blink"));
  sink.image(stem + "-talk.png", overlay(base, talk, p.offX, p.offY, OVERLAY_W, oh, stem + "-talk"));
}

}  // namespace

Jobs portraitJobs() {
  Jobs jobs;
  for (const PortraitSpec& p : PORTRAITS) jobs.push_back([&p](AssetSink& s) { makePortrait(s, p); });
  return jobs;
}

}  // namespace assetgen
