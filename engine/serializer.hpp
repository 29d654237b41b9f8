#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/value.hpp"

namespace engine {

// Writes a value in the save file's text form: one letter token per value, texts escaped with their
// byte length, repeated texts as back references, records as "o" key value ... "g".
class Serializer {
 public:
  // Records nested deeper than this are refused (and so is a record that holds itself).
  static constexpr std::size_t MAX_DEPTH = 512;

  // Empty when the value cannot be written (too deep or cyclic).
  static std::optional<std::string> serialize(const Value& value);
};

}  // namespace engine
