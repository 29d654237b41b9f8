#pragma once
// Large waist-up pictures of the cast, used by the talk portraits and the opening scene.
#include "tools/assetgen/cast.hpp"

namespace assetgen {

struct BustLayout {
  int width, height;
  float faceX, eyeY, headR;  // centre of the face, height of the eyes, head radius
  bool lookRight;            // the irises turn toward the middle of the screen
};

struct Expression {
  bool eyesClosed = false;
  bool mouthOpen = false;
  bool surprised = false;
};

Image drawBust(CastId id, const BustLayout& layout, const Expression& ex);

}  // namespace assetgen
