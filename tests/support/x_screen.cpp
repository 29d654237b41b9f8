/*
 * Loads an XWD screen dump into memory and keeps the header fields needed to locate pixels, then
 * answers single-pixel colour queries. rgb returns 0 everywhere until a load succeeds.
 */
#include "support/x_screen.hpp"

#include <fstream>
#include <sstream>

namespace process {

namespace {
// Reads four bytes at at as a big-endian number; the XWD header fields are stored that way.
std::uint32_t bigEndian(const std::string& data, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
  return v;
}
}  // namespace

bool XScreen::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  data_ = text.str();
  // Reset first so that a failed load leaves a 0 by 0 screen.
  width_ = height_ = 0;
  constexpr std::size_t HEADER_FIELDS = 25;
  if (data_.size() < HEADER_FIELDS * 4) return false;
  // The header's fields, in order: header size, version, format, depth, width, height, x offset,
  // byte order, bitmap unit, bit order, pad, bits per pixel, bytes per line, ..., colour count (19).
  const std::uint32_t headerSize = bigEndian(data_, 0);
  const std::uint32_t bitsPerPixel = bigEndian(data_, 11 * 4);
  const std::uint32_t colours = bigEndian(data_, 19 * 4);
  if (bitsPerPixel != 32) return false;
  // Pixels follow the header and the colour entries of 12 bytes each: a 100-byte header with 256
  // colours puts them at 3172.
  offset_ = headerSize + static_cast<std::size_t>(colours) * 12;
  const auto w = static_cast<int>(bigEndian(data_, 4 * 4));
  const auto h = static_cast<int>(bigEndian(data_, 5 * 4));
  bytesPerLine_ = static_cast<int>(bigEndian(data_, 12 * 4));
  // A nonzero byte order means the most significant byte comes first.
  msbFirst_ = bigEndian(data_, 7 * 4) != 0;
  if (data_.size() < offset_ + static_cast<std::size_t>(bytesPerLine_) * h) return false;
  width_ = w;
  height_ = h;
  return true;
}

std::uint32_t XScreen::rgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::size_t at =
      offset_ + static_cast<std::size_t>(y) * bytesPerLine_ + static_cast<std::size_t>(x) * 4;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    // Either byte order yields the most significant byte first; the final mask drops the top byte.
    const auto byte = static_cast<unsigned char>(data_[at + (msbFirst_ ? i : 3 - i)]);
    v = (v << 8) | byte;
  }
  return v & 0xFFFFFF;
}

}  // namespace process
