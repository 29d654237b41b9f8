// The small characters: four-way walk sheets for the cast, the cave's enemy and the fallen Pobi.
#include <cmath>
#include <functional>

#include "tools/assetgen/cast.hpp"
#include "tools/assetgen/families.hpp"
#include "tools/assetgen/frames.hpp"
#include "tools/assetgen/noise.hpp"
#include "tools/assetgen/paint.hpp"

namespace assetgen {
namespace {

// A sheet of 4 rows (down, right, left, up) of 8 walk frames.
Image walkSheet(const CastMember& who, int fw, int fh, float cx, float ground, float k) {
  Image sheet(fw * WALK_FRAMES, fh * 4);
  const Facing order[4] = {Facing::DOWN, Facing::RIGHT, Facing::LEFT, Facing::UP};
  for (int row = 0; row < 4; ++row)
    for (int f = 0; f < WALK_FRAMES; ++f) {
      Image frame(fw, fh);
      Pose p = makePose(order[row], static_cast<float>(f) / WALK_FRAMES, cx, ground, k);
      drawCastMember(frame, p, who, who.face);
      sheet.draw(frame, f * fw, row * fh);
    }
  return sheet;
}

// The cave's enemy: a round, cross cave mouse facing left.
Image squeekFrame(int frame) {
  Image img(64, 64);
  Color ink = rgb(0x2A1430);
  float bob = frame == 1 ? -1.5f : 0.0f;
  groundShadow(img, 33, 58, 22, 4.5f, 0.45f);
  Tone fur{rgb(0xB8A8CC), rgb(0x8C78A6), rgb(0x5A4676), ink};
  Tone pink{rgb(0xFFC2CF), rgb(0xF08AA4), rgb(0xB85A78), ink};
  // Tail: a curl behind, swishing between frames.
  float sw = frame == 1 ? 4.0f : -2.0f;
  fill(img, curve({48, 46 + bob}, {62, 44 + sw}, {58, 30 + sw}, 2.2f), ink);
  fill(img, curve({48, 46 + bob}, {62, 44 + sw}, {58, 30 + sw}, 1.0f), rgb(0xF08AA4));
  // Feet step in turns.
  float fa = frame == 0 ? 0 : -3, fb = frame == 0 ? -3 : 0;
  toon(img, ellipse(22 + fa, 56, 6, 3.5f), pink, {1.5f, 1, 1.5f});
  toon(img, ellipse(42 + fb, 56, 6, 3.5f), pink, {1.5f, 1, 1.5f});
  // Body and head in one round lump.
  Shape body = smoothUnion(ellipse(36, 42 + bob, 17, 13), circle(22, 33 + bob, 12), 6);
  toon(img, body, fur, {2, 4, 6});
  fill(img, ellipse(30, 48 + bob, 9, 5), withAlpha(rgb(0xE8DDF0), 0.8f));  // belly
  // Ears.
  for (float ex : {18.0f, 31.0f}) {
    toon(img, circle(ex, 21 + bob, 7.5f), fur, {2, 2, 3});
    fill(img, circle(ex + 0.5f, 21.5f + bob, 4.2f), rgb(0xF4A0B6));
  }
  // Snout, nose, whiskers.
  toon(img, ellipse(12, 37 + bob, 5, 4), fur, {1.5f, 1.5f, 2});
  toon(img, circle(7.5f, 36 + bob, 2.6f), pink, {1.2f, 1, 1});
  for (float dy : {-2.0f, 1.0f})
    stroke(img, curve({11, 38 + bob + dy}, {5, 38 + bob + dy * 1.6f}, {1, 39 + bob + dy * 2.4f}, 0.01f),
           withAlpha(ink, 0.8f), 0.9f);
  // A cross little face: red eye under a frowning brow, one buck tooth.
  fill(img, ellipse(18, 31 + bob, 2.6f, 3.2f), ink);
  fill(img, circle(17.6f, 30.8f + bob, 1.3f), rgb(0xFF4040));
  fill(img, circle(17.2f, 30.0f + bob, 0.6f), rgb(0xFFFFFF));
  fill(img, capsule(13.5f, 25.5f + bob, 22, 28 + bob, 1.1f), ink);
  fill(img, roundRect(11, 40 + bob, 14, 44 + bob, 0.8f), rgb(0xFFFFFF));
  stroke(img, roundRect(11, 40 + bob, 14, 44 + bob, 0.8f), ink, 0.8f);
  return img;
}

Image squeeksSheet() {
  Image sheet(128, 64);
  sheet.draw(squeekFrame(0), 0, 0);
  sheet.draw(squeekFrame(1), 64, 0);
  return sheet;
}

// The fallen Pobi: lying on its back, head to the left. Frame 0 rests; the others twitch.
Image dedFrame(int frame) {
  // Drawn upright facing the viewer on a square canvas, then turned a quarter to lie down.
  Image up(78, 88);
  Pose p = makePose(Facing::DOWN, 0, 39, 84, 1.0f);
  if (frame == 1) p.footB = {p.footB.x + 2, p.footB.y - 7};
  if (frame == 2) p.handA = {p.handA.x - 5, p.handA.y - 9};
  if (frame == 3) p.head = {p.head.x + 1.5f, p.head.y};
  FaceStyle face = cast(CastId::POBI).face;
  face.eyes = Eyes::DIZZY;
  face.mouthOpen = frame == 2;
  drawCastMember(up, p, cast(CastId::POBI), face, false);
  // Turn: upright (x, y) lands at (y, W - 1 - x), so the head ends up on the left.
  Image lying(88, 78);
  for (int y = 0; y < up.height(); ++y)
    for (int x = 0; x < up.width(); ++x) lying.at(y, up.width() - 1 - x) = up.at(x, y);
  Image out(88, 66);
  groundShadow(out, 44, 56, 36, 7, 0.45f);
  out.draw(lying, 0, -5);
  Color star = rgb(0xFFE066);
  auto spark = [&](float x, float y, float r) { fill(out, sparkle(x, y, r, 0.3f), star); };
  // Little stars circle the head; their places move with each twitch.
  float t = frame * 1.3f;
  for (int i = 0; i < 3; ++i) {
    float a = t + i * 2.094f;
    spark(18 + std::cos(a) * 13, 12 + std::sin(a) * 4, 3.2f);
  }
  if (frame != 0) {
    Color ink = withAlpha(rgb(0x3A1A1A), 0.8f);
    stroke(out, curve({70, 8}, {74, 6}, {78, 8}, 0.01f), ink, 1.2f);
    stroke(out, curve({72, 14}, {77, 12}, {82, 14}, 0.01f), ink, 1.2f);
  }
  return out;
}

Image dedSheet() {
  Image sheet(88 * 4, 66);
  for (int f = 0; f < 4; ++f) sheet.draw(dedFrame(f), f * 88, 0);
  return sheet;
}

}  // namespace

Jobs characterJobs() {
  Jobs jobs;
  struct Sheet {
    const char* path;
    CastId id;
  };
  for (Sheet s :
       {Sheet{"assets/images/pobi.png", CastId::POBI}, Sheet{"assets/images/velka.png", CastId::VELKA},
        Sheet{"assets/images/lirrel.png", CastId::LIRREL}, Sheet{"assets/images/shoon.png", CastId::SHOON}})
    jobs.push_back([s](AssetSink& sink) { sink.image(s.path, walkSheet(cast(s.id), 76, 78, 38, 76, 1.0f)); });
  jobs.push_back([](AssetSink& sink) {
    sink.image("assets/images/tavren.png", walkSheet(cast(CastId::TAVREN), 88, 99, 44, 97, 1.22f));
  });
  jobs.push_back([](AssetSink& sink) { sink.image("assets/images/squeeks.png", squeeksSheet()); });
  jobs.push_back([](AssetSink& sink) { sink.image("assets/images/ded.png", dedSheet()); });
  return jobs;
}

}  // namespace assetgen
