#pragma once
// Pieces of scenery shared by the tile sheets, the effects and the interface: rock blocks, hard
// rock at each damage stage, dice rock, and dice.
#include <cstdint>

#include "tools/assetgen/image.hpp"

namespace assetgen {

// A breakable sandstone block filling the 64 x 64 cell at (ox, oy), inset by `inset` pixels.
void drawRockBlock(Image& img, float ox, float oy, Color base, Color ink, uint32_t seed, float inset);
// Hard rock; stage 0 is whole, 1 to 3 are ever more cracked and chipped.
void drawHardBlock(Image& img, float ox, float oy, int stage, Color ink);
// A rock with dice stuck in it.
void drawDiceBlock(Image& img, float ox, float oy, Color ink);
// A die seen from above: rounded square of side `size` centred at (cx, cy) showing `face` pips.
void drawDieTop(Image& img, float cx, float cy, float size, int face, Color ink);
// A die in three-quarter view (front, top and right faces visible); (x, y) is the front face's
// top-left corner, `size` its side.
void drawDieCube(Image& img, float x, float y, float size, int front, int top, int side, Color ink);

}  // namespace assetgen
