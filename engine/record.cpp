/*
 * Keeps values by key in values_ and key order in two lists: keys given at construction in
 * madeWith_, keys added later by set in added_. keys lists the added ones first, then the
 * constructor's. Setting a key that exists keeps its place, and remove drops a key from whichever
 * list holds it.
 */
#include "engine/record.hpp"

#include <algorithm>

namespace engine {

Record::Record(std::initializer_list<std::pair<std::string, Value>> madeWith) {
  for (const auto& [key, value] : madeWith) {
    // A key repeated in the initializer list takes its last value but is listed once.
    auto [it, inserted] = values_.insert_or_assign(key, value);
    if (inserted) madeWith_.push_back(key);
  }
}

bool Record::has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

Value Record::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? Value() : it->second;
}

void Record::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
    return;
  }
  values_.emplace(std::string(key), std::move(value));
  added_.emplace_back(key);
}

bool Record::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  for (auto* order : {&added_, &madeWith_}) {
    auto pos = std::find(order->begin(), order->end(), key);
    if (pos != order->end()) {
      order->erase(pos);
      break;
    }
  }
  return true;
}

std::vector<std::string> Record::keys() const {
  std::vector<std::string> out;
  out.reserve(added_.size() + madeWith_.size());
  out.insert(out.end(), added_.begin(), added_.end());
  out.insert(out.end(), madeWith_.begin(), madeWith_.end());
  return out;
}

}  // namespace engine
