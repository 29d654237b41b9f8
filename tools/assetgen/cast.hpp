#pragma once
// The five speaking characters as small figures: each one's own colour (also their outline and
// speaker colour) and how they are dressed, drawn onto the shared walking rig.
#include "tools/assetgen/rig.hpp"

namespace assetgen {

enum class CastId { POBI, SHOON, LIRREL, TAVREN, VELKA };

struct CastMember {
  CastId id;
  Color line;  // the character's own colour
  FaceStyle face;
};

const CastMember& cast(CastId id);
void drawCastMember(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face,
                    bool shadow = true);

}  // namespace assetgen
