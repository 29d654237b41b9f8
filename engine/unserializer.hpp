#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/value.hpp"

namespace engine {

// Reads one value of the save file's text form from the start of a text; whatever follows it is ignored.
// Any byte sequence gives either a value or an error: nesting, declared lengths and the texts copied by
// back references are all bounded, so a hostile file cannot exhaust the stack or the memory.
class Unserializer {
 public:
  // Records nested deeper than this make the text unreadable.
  static constexpr std::size_t MAX_DEPTH = 512;
  // Upper bound on the bytes of text copied out through back references.
  static constexpr std::size_t MAX_REFERENCED_BYTES = std::size_t{16} << 20;

  // Empty on any error; then *error (when given) holds the reason.
  static std::optional<Value> parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace engine
