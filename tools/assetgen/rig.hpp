#pragma once
// The walking rig shared by every small character: where head, body, hands and feet are for a
// facing and a moment of the walk cycle, and the face painter that goes with it.
#include "tools/assetgen/image.hpp"
#include "tools/assetgen/paint.hpp"

namespace assetgen {

enum class Facing { DOWN, RIGHT, LEFT, UP };

struct Pose {
  Facing facing = Facing::DOWN;
  float s = 0;  // +1 facing right, -1 facing left, 0 front or back
  float k = 1;  // scale
  float cx = 38, ground = 76, bob = 0;
  Vec2 head, body, footA, footB, handA, handB;
  float headR = 17, bodyRx = 13, bodyRy = 12;
  bool front() const { return facing == Facing::DOWN; }
  bool back() const { return facing == Facing::UP; }
  bool side() const { return s != 0; }
  // Horizontal offset toward where the character faces (k-scaled).
  float fx(float v) const { return s * v * k; }
};

// phase in [0, 1): 0 is the standing pose.
Pose makePose(Facing f, float phase, float cx, float ground, float k);

enum class Eyes { OPEN, CLOSED, DIZZY, SLEEPY };
struct FaceStyle {
  Color ink = rgb(0x2A1830);
  Color iris = rgb(0x2A1830);
  Color blush = rgb(0xFF8A8A, 0.45f);
  Eyes eyes = Eyes::OPEN;
  bool mouthOpen = false;
};
void drawFace(Image& img, const Pose& p, const FaceStyle& st);

}  // namespace assetgen
