#pragma once

#include <cstdint>
#include <vector>

#include "engine/texture.hpp"

namespace engine {

// How the software renderer mixes pixels: plain loops over rows of 32-bit
// pixels, with SIMD where the processor has it, and no SDL calls. Frame
// pixels are bytes B, G, R, X; see-through pictures bytes R, G, B, A.
// Pitches are in bytes.
class PixelKernels {
 public:
  PixelKernels() = delete;

  // A row of picture pixels blended over a row of the frame the way SDL's
  // software blit does it: see-through leaves the frame as it was, opaque
  // replaces it, anything between moves each channel by
  // (frame x (256 - alpha) + picture x alpha) / 256 rounded down; the frame's
  // spare byte becomes alpha + spare x (255 - alpha) / 256.
  // The fastest way this processor has.
  static void blendRow(const std::uint32_t* picture, std::uint32_t* frame, int count);
  // The same with SSE2 at most (one pixel at a time where there is none).
  static void blendRowPortable(const std::uint32_t* picture, std::uint32_t* frame, int count);

  // A row of a picture of one colour (R, G, B, alpha 0), each pixel with its
  // own alpha byte, blended as blendRow blends the same picture pixels.
  static void blendRowSoleColour(const std::uint8_t* alphas, std::uint32_t colour, std::uint32_t* frame,
                                 int count);
  // The same with SSE2 at most.
  static void blendRowSoleColourPortable(const std::uint8_t* alphas, std::uint32_t colour,
                                         std::uint32_t* frame, int count);
  // Pictures of at least this many pixels are looked at for one colour.
  static constexpr long SOLE_COLOUR_FROM_PIXELS = 512L * 512;
  // True when every pixel of a picture (R, G, B, A) that is not wholly
  // see-through has the same colour: then colour holds it (alpha 0) and
  // alphas every pixel's alpha, row by row, width bytes a row.
  static bool findSoleColour(const void* pixels, int pitch, int width, int height, std::uint32_t& colour,
                             std::vector<std::uint8_t>& alphas);

  // One colour over a row of the frame.
  static void fillRow(std::uint32_t* frame, int count, std::uint32_t value);
  // A row of four-byte pixels copied, from its last pixel back when mirrored,
  // bytes 0 and 2 (red and blue) traded when swapRedBlue.
  static void copyRow(const std::uint32_t* in, std::uint32_t* out, int count, bool mirrored,
                      bool swapRedBlue);
  // A see-through colour over a row of the frame, as SDL's software fill
  // blends it: each channel becomes frame x inverseAlpha / 255 rounded down,
  // plus the colour's channel already multiplied by its alpha; the spare
  // byte ends up 0. The fastest way this processor has.
  static void fillRowBlended(std::uint32_t* frame, int count, std::uint32_t premultiplied,
                             std::uint32_t inverseAlpha);
  // The same with SSE2 at most.
  static void fillRowBlendedPortable(std::uint32_t* frame, int count, std::uint32_t premultiplied,
                                     std::uint32_t inverseAlpha);

  // The stretches of each row of a picture (R, G, B, A) that are not wholly
  // see-through: row r's are runs[starts[r]] up to runs[starts[r + 1]].
  // See-through gaps shorter than SHORTEST_GAP stay inside a stretch:
  // skipping them would cost more than blending them.
  static constexpr int SHORTEST_GAP = 16;
  static void findVisibleRuns(const void* pixels, int pitch, int width, int height,
                              std::vector<Texture::Run>& runs, std::vector<int>& starts);

  // True when shrinkTwoThirds takes a source of this size into a place of
  // that one: two thirds of it, in whole blocks of 6 x 3 source pixels.
  static bool shrinksTwoThirds(int sourceWidth, int sourceHeight, int placeWidth, int placeHeight);
  // Output rows [firstRow, endRow) of a source shrunk to two thirds with
  // linear filtering: every output pixel takes 3/4 of its nearest source row
  // and column and 1/4 of the next, as linear filtering does at this scale.
  // source and place point at the top-left pixels of the two areas. The
  // fastest way this processor has.
  static void shrinkTwoThirds(const std::uint32_t* source, int sourcePitch, int sourceWidth,
                              std::uint32_t* place, int placePitch, int firstRow, int endRow);
  // The same with SSE2 at most: the same bytes out.
  static void shrinkTwoThirdsPortable(const std::uint32_t* source, int sourcePitch, int sourceWidth,
                                      std::uint32_t* place, int placePitch, int firstRow, int endRow);
};

}  // namespace engine
