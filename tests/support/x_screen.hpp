#pragma once

// The picture of an Xvfb screen, read from the XWD file Xvfb keeps with -fbdir: what a player would see.

#include <cstdint>
#include <filesystem>
#include <string>

namespace process {

class XScreen {
 public:
  // Reads the file; false when it is missing or not a 24/32-bit XWD picture.
  bool load(const std::filesystem::path& file);
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel as 0xRRGGBB; black outside the screen.
  std::uint32_t rgb(int x, int y) const;

 private:
  std::string data_;
  std::size_t offset_ = 0;
  int width_ = 0;
  int height_ = 0;
  int bytesPerLine_ = 0;
  bool msbFirst_ = false;
};

}  // namespace process
