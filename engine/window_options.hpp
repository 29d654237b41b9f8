#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/window_attributes.hpp"

namespace engine {

// The platform's command-line window options: name=value arguments, where a
// name starting with "--window-" sets one window or context attribute.
class WindowOptions {
 public:
  static void apply(const std::vector<std::string>& args, WindowAttributes& attributes);

  // Leading blanks skipped, decimal or 0x hexadecimal, trailing characters
  // ignored; no digits gives nothing.
  static std::optional<int> parseInt(const std::string& value);
  static bool parseBool(const std::string& value) { return value == "true"; }
};

}  // namespace engine
