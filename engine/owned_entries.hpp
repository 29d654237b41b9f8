#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

// Entries kept by id (ids grow, so id order is start order) with an index by
// owner, so everything an owner started can be dropped at once when it dies.
// Entry has a `const void* owner` field.
template <class Entry>
class OwnedEntries {
 public:
  std::uint64_t add(Entry entry) {
    const std::uint64_t id = nextId_++;
    byOwner_[entry.owner].push_back(id);
    entries_.emplace(id, std::move(entry));
    return id;
  }

  Entry* find(std::uint64_t id) {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
  }
  const Entry* find(std::uint64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
  }

  void erase(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    auto owned = byOwner_.find(it->second.owner);
    if (owned != byOwner_.end()) {
      std::vector<std::uint64_t>& ids = owned->second;
      auto pos = std::find(ids.begin(), ids.end(), id);
      if (pos != ids.end()) {
        *pos = ids.back();
        ids.pop_back();
      }
      if (ids.empty()) byOwner_.erase(owned);
    }
    entries_.erase(it);
  }

  // The owner's ids, in no particular order (empty when it has none).
  std::vector<std::uint64_t> idsOf(const void* owner) const {
    auto it = byOwner_.find(owner);
    return it == byOwner_.end() ? std::vector<std::uint64_t>{} : it->second;
  }

  void eraseOwner(const void* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    const std::vector<std::uint64_t> ids = std::move(it->second);
    byOwner_.erase(it);
    for (std::uint64_t id : ids) entries_.erase(id);
  }

  void clear() {
    entries_.clear();
    byOwner_.clear();
  }

  const std::map<std::uint64_t, Entry>& all() const { return entries_; }

 private:
  std::map<std::uint64_t, Entry> entries_;
  std::unordered_map<const void*, std::vector<std::uint64_t>> byOwner_;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
