#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/value.hpp"

namespace engine {

// A record with named keys, the shape of the saved data.
// Key order (it is the save file's order): keys added after the record was made come first, in the order
// they were added; then the keys the record was made with, in that order. An absent key and a key holding
// null are different things: has() tells them apart, get() gives null for both.
class Record {
 public:
  Record() = default;
  // "Made with" these keys, in this order.
  Record(std::initializer_list<std::pair<std::string, Value>> madeWith);

  static std::shared_ptr<Record> make() { return std::make_shared<Record>(); }
  static std::shared_ptr<Record> make(std::initializer_list<std::pair<std::string, Value>> madeWith) {
    return std::make_shared<Record>(madeWith);
  }

  bool has(std::string_view key) const;
  // Null when absent.
  Value get(std::string_view key) const;
  // A new key counts as added after the record was made; an existing key keeps its place.
  void set(std::string_view key, Value value);
  // True when the key was there.
  bool remove(std::string_view key);
  // Keys in write order.
  std::vector<std::string> keys() const;
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
  std::vector<std::string> added_;
  std::vector<std::string> madeWith_;
};

}  // namespace engine
