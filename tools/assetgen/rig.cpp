/*
 * Builds a Pose for one moment of the walk cycle and paints its face. makePose turns phase into an
 * angle and uses its sine and cosine to place head, body, hands and feet. Front and back poses
 * step in place, while side poses swing the feet along the facing axis. Every offset is scaled by
 * k. drawFace uses the pose's head position and facing to place eyes, blush and mouth, and draws
 * nothing for back views.
 */
#include "tools/assetgen/rig.hpp"

#include <cmath>

namespace assetgen {

Pose makePose(Facing f, float phase, float cx, float ground, float k) {
  Pose p;
  p.facing = f;
  // s signs every facing-relative offset; at 0, fx() returns 0 for front and back.
  p.s = f == Facing::RIGHT ? 1.0f : f == Facing::LEFT ? -1.0f : 0.0f;
  p.k = k;
  p.cx = cx;
  p.ground = ground;
  float a = phase * 6.2831853f;
  float sn = std::sin(a), cs = std::cos(a);
  // bob is never positive: the body rises by up to 2k at phases 0.25 and 0.75 and sits at 0 at
  // phases 0 and 0.5, two rises per cycle.
  p.bob = -std::abs(sn) * 2.0f * k;
  p.headR = 17 * k;
  // Side views use a narrower body.
  p.bodyRx = (p.side() ? 11.5f : 13.0f) * k;
  p.bodyRy = 11 * k;
  // Facing the viewer or away, the weight shifts onto the planted foot: the head sways toward it.
  float sway = p.side() ? 0.0f : sn * 1.2f * k;
  p.head = {cx + p.fx(1.0f) + sway, ground - 44 * k + p.bob};
  p.body = {cx, ground - 17 * k + p.bob};
  float fy = ground - 4 * k;
  if (!p.side()) {
    // One foot lifts clear while the other carries; hands swing against the feet.
    p.footA = {cx - 7 * k + std::max(0.0f, sn) * 1.0f * k, fy - std::max(0.0f, sn) * 6.5f * k};
    p.footB = {cx + 7 * k - std::max(0.0f, -sn) * 1.0f * k, fy - std::max(0.0f, -sn) * 6.5f * k};
    // Hands move vertically in opposite directions: at sn = 1, handA is 3k higher and handB 3k
    // lower than the rest height.
    p.handA = {cx - 15 * k + std::abs(sn) * 0.8f * k, p.body.y + 1 * k - sn * 3.0f * k};
    p.handB = {cx + 15 * k - std::abs(sn) * 0.8f * k, p.body.y + 1 * k + sn * 3.0f * k};
  } else {
    // A is the far foot, B the near one; a foot swinging forward is lifted.
    p.footA = {cx + p.s * cs * 8.5f * k, fy - std::max(0.0f, -sn) * 4.5f * k};
    p.footB = {cx - p.s * cs * 8.5f * k, fy - std::max(0.0f, sn) * 4.5f * k};
    // Each hand moves opposite the foot with the same letter, and both rise up to 1k at the ends
    // of the swing.
    p.handA = {cx - p.s * cs * 6.5f * k, p.body.y + 1 * k - std::abs(cs) * 1.0f * k};
    p.handB = {cx + p.s * cs * 6.5f * k, p.body.y + 2 * k - std::abs(cs) * 1.0f * k};
  }
  return p;
}

void drawFace(Image& img, const Pose& p, const FaceStyle& st) {
  // A back view shows no face.
  if (p.back()) return;
  float k = p.k;
  float ey = p.head.y + 3 * k;
  struct EyeSpot {
    float x, squash;
  };
  EyeSpot spots[2];
  int n = 2;
  if (p.front()) {
    spots[0] = {p.head.x - 6.5f * k, 1.0f};
    spots[1] = {p.head.x + 6.5f * k, 1.0f};
  } else {
    // In side view the near eye sits 9k ahead, and the far eye sits 1.5k behind at 0.7 width.
    spots[0] = {p.head.x + p.fx(9.0f), 1.0f};
    spots[1] = {p.head.x - p.fx(1.5f), 0.7f};
  }
  for (int i = 0; i < n; ++i) {
    float x = spots[i].x, w = 2.7f * k * spots[i].squash;
    switch (st.eyes) {
      case Eyes::OPEN:
        fill(img, ellipse(x, ey, w, 4.2f * k), st.ink);
        fill(img, ellipse(x, ey + 1.2f * k, w * 0.75f, 2.2f * k), st.iris);
        fill(img, circle(x - 0.9f * k, ey - 1.6f * k, 1.2f * k), rgb(0xFFFFFF));
        break;
      case Eyes::SLEEPY:
        // A lower ellipse minus a wider one above leaves a crescent, with a lid arc drawn over it.
        fill(img, ellipse(x, ey + 1.0f * k, w, 2.6f * k) - ellipse(x, ey - 1.0f * k, w * 1.4f, 2.4f * k),
             st.ink);
        stroke(img, curve({x - w - 0.8f * k, ey}, {x, ey - 0.6f * k}, {x + w + 0.8f * k, ey}, 0.01f), st.ink,
               1.3f * k);
        break;
      case Eyes::CLOSED:
        // The control point 3k below bows the closed-eye arc downward.
        stroke(img, curve({x - w - 0.5f * k, ey}, {x, ey + 3.0f * k}, {x + w + 0.5f * k, ey}, 0.01f), st.ink,
               1.4f * k);
        break;
      case Eyes::DIZZY: {
        float r = 2.6f * k;
        fill(
            img,
            capsule(x - r, ey - r, x + r, ey + r, 0.8f * k) | capsule(x - r, ey + r, x + r, ey - r, 0.8f * k),
            st.ink);
        break;
      }
    }
  }
  // bx is only used in front view.
  float bx = p.front() ? 10.5f * k : 0, by = p.head.y + 8.5f * k;
  if (p.front()) {
    fill(img, ellipse(p.head.x - bx, by, 3 * k, 1.8f * k), st.blush);
    fill(img, ellipse(p.head.x + bx, by, 3 * k, 1.8f * k), st.blush);
  } else {
    fill(img, ellipse(p.head.x + p.fx(6.0f), by, 2.6f * k, 1.7f * k), st.blush);
  }
  // In side view the mouth moves 12k toward the facing.
  float mx = p.front() ? p.head.x : p.head.x + p.fx(12.0f), my = p.head.y + 10 * k;
  if (st.mouthOpen) {
    fill(img, ellipse(mx, my, 2.2f * k, 2.4f * k), rgb(0x7A1E2A));
  } else {
    stroke(img, curve({mx - 2 * k, my - 0.5f * k}, {mx, my + 1.5f * k}, {mx + 2 * k, my - 0.5f * k}, 0.01f),
           st.ink, 1.1f * k);
  }
}

}  // namespace assetgen
