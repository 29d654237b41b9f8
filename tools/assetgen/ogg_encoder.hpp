#pragma once
// Stereo float samples to an Ogg Vorbis file in memory.
#include <vector>

namespace assetgen {

std::vector<unsigned char> encodeOggVorbis(const std::vector<float>& left, const std::vector<float>& right,
                                           int rate, float quality);

}  // namespace assetgen
