#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/basic.hpp"
#include "engine/dead_member_index.hpp"

namespace engine {

// An ordered list of members, updated and drawn in order. Members added as
// unique_ptr belong to the group; members added by pointer are only listed.
template <class T>
class TypedGroup : public Basic {
  static_assert(std::is_base_of_v<Basic, T>);

 public:
  TypedGroup() = default;
  ~TypedGroup() override {
    for (const auto& owned : owned_)
      if (owned->deadIndex_ == &dead_) owned->deadIndex_ = nullptr;
    members_.clear();
    removed_.clear();
    // Last added goes first, like a stack of children.
    while (!owned_.empty()) owned_.pop_back();
  }

  template <class U>
  U* add(std::unique_ptr<U> member) {
    static_assert(std::is_base_of_v<T, U>);
    U* raw = member.get();
    if (!raw) return nullptr;
    owned_.push_back(std::move(member));
    members_.push_back(raw);
    growIndex();
    track(raw, members_.size() - 1);
    return raw;
  }
  // Lists a member that someone else owns (it must outlive this group's use of it).
  T* addRef(T* member) {
    if (member && std::find(members_.begin(), members_.end(), member) == members_.end()) {
      members_.push_back(member);
      growIndex();
      ++untracked_;
    }
    return member;
  }
  template <class U, class... Args>
  U* make(Args&&... args) {
    return add(std::make_unique<U>(std::forward<Args>(args)...));
  }
  // Unlists a member and, when the group owns it, destroys it (with its timers and tweens). While the
  // group is walking its members (a member removing itself or another in its update or draw), an owned
  // member lives on until the walk is over.
  void remove(T* member) {
    auto it = std::find(members_.begin(), members_.end(), member);
    if (it == members_.end()) return;
    if (member->deadIndex_ == &dead_)
      member->deadIndex_ = nullptr;
    else
      --untracked_;
    members_.erase(it);
    reindex();
    auto own = std::find_if(owned_.begin(), owned_.end(), [member](const std::unique_ptr<Basic>& p) {
      return p.get() == static_cast<Basic*>(member);
    });
    if (own == owned_.end()) return;
    std::unique_ptr<Basic> gone = std::move(*own);
    owned_.erase(own);
    if (walking_ > 0) {
      removed_.push_back(std::move(gone));
    } else {
      gone.reset();
    }
  }
  bool contains(const T* member) const {
    return std::find(members_.begin(), members_.end(), member) != members_.end();
  }

  // The first member that no longer exists, revived, or a new one from the
  // factory (anything callable that returns a std::unique_ptr to a T).
  template <class F>
  T* recycle(F&& factory) {
    const std::size_t i = firstDead(0);
    if (i == members_.size()) return add(std::unique_ptr<T>(factory()));
    // The next ones are likely to be asked for soon.
    if (i + PREFETCH_AHEAD < members_.size()) prefetch(members_[i + PREFETCH_AHEAD]);
    members_[i]->revive();
    return members_[i];
  }
  // recycle() for a caller that resets the member at once, reviving it there:
  // the first dead member left as it is, or a new one from the factory.
  template <class F>
  T* takeForReset(F&& factory) {
    const std::size_t i = firstDead(0);
    if (i == members_.size()) return add(std::unique_ptr<T>(factory()));
    if (i + PREFETCH_AHEAD < members_.size()) prefetch(members_[i + PREFETCH_AHEAD]);
    return members_[i];
  }
  template <class U, class F>
  U* recycleAs(F&& factory) {
    for (std::size_t i = firstDead(0); i < members_.size(); i = firstDead(i + 1)) {
      if (auto* u = dynamic_cast<U*>(members_[i])) {
        u->revive();
        return u;
      }
    }
    return add(std::unique_ptr<U>(factory()));
  }
  // Position of the first member at or after `from` that no longer exists;
  // length() when there is none.
  std::size_t firstDead(std::size_t from = 0) {
    if (untracked_ > 0) {
      // Members owned elsewhere report to their own group: look at each.
      for (std::size_t i = from; i < members_.size(); ++i)
        if (!members_[i]->exists) return i;
      return members_.size();
    }
    for (std::size_t i = dead_.firstMarked(from); i != DeadMemberIndex::NONE; i = dead_.firstMarked(i + 1)) {
      if (!members_[i]->exists) return i;
      // Revived without a word to this group (never happens through revive()).
      dead_.markAlive(i);
    }
    return members_.size();
  }

  void update(double elapsed) override {
    Walk walk(*this);
    // Members added during the loop wait for the next step.
    const std::size_t n = members_.size();
    for (std::size_t i = 0; i < n && i < members_.size(); ++i) {
      if (i + PREFETCH_AHEAD < members_.size()) prefetch(members_[i + PREFETCH_AHEAD]);
      T* m = members_[i];
      if (m && m->exists && m->active) m->update(elapsed);
    }
  }
  void draw(Renderer& renderer) override {
    Walk walk(*this);
    for (std::size_t i = 0; i < members_.size(); ++i) {
      T* m = members_[i];
      if (m && m->exists && m->visible) m->draw(renderer);
    }
  }
  void kill() override {
    for (T* m : members_)
      if (m->exists) m->kill();
    Basic::kill();
  }
  void revive() override { Basic::revive(); }

  // Calls f on every member that exists and is alive.
  template <class F>
  void forEachAlive(F&& f) const {
    const std::size_t n = members_.size();
    for (std::size_t i = 0; i < n && i < members_.size(); ++i) {
      T* m = members_[i];
      if (m && m->exists && m->alive) f(m);
    }
  }
  template <class F>
  void forEachExists(F&& f) const {
    const std::size_t n = members_.size();
    for (std::size_t i = 0; i < n && i < members_.size(); ++i) {
      T* m = members_[i];
      if (m && m->exists) f(m);
    }
  }
  int countLiving() const {
    int c = 0;
    for (T* m : members_)
      if (m->exists && m->alive) ++c;
    return c;
  }
  T* getFirstAlive() const {
    for (T* m : members_)
      if (m->exists && m->alive) return m;
    return nullptr;
  }
  // Stable sort with a comparator giving -1, 0 or 1. By insertion, in place:
  // it runs every step over members that are nearly in order already, and
  // std::stable_sort would take a buffer from the heap each time.
  void sort(const std::function<int(T*, T*)>& compare) {
    const auto before = [&](T* a, T* b) { return compare(a, b) < 0; };
    for (auto it = members_.begin(); it != members_.end(); ++it) {
      if (it == members_.begin() || !before(*it, *(it - 1))) continue;
      // Past every member it does not go before, so equal ones keep their order.
      const auto place = std::upper_bound(members_.begin(), it, *it, before);
      std::rotate(place, it, it + 1);
    }
    reindex();
  }

  const std::vector<T*>& members() const { return members_; }
  std::size_t length() const { return members_.size(); }

 private:
  // Members live apart on the heap; a long walk asks for the next ones early
  // so their memory arrives while this one is updated. Only the front of a
  // big member: its object and picture fields, which every step reads.
  static constexpr std::size_t PREFETCH_AHEAD = 4;
  static constexpr std::size_t PREFETCH_BYTES = 256;
  static void prefetch(const T* member) {
    const auto* bytes = reinterpret_cast<const char*>(member);
    for (std::size_t at = 0; at < std::min(sizeof(T), PREFETCH_BYTES); at += 64)
      __builtin_prefetch(bytes + at);
  }

  // Marks a walk over the members; removed members die when the outermost walk ends.
  struct Walk {
    explicit Walk(TypedGroup& g) : group(g) { ++group.walking_; }
    ~Walk() {
      if (--group.walking_ == 0) {
        // Destroying one may remove more; take them in rounds.
        while (!group.removed_.empty()) {
          std::vector<std::unique_ptr<Basic>> batch = std::move(group.removed_);
          group.removed_.clear();
          batch.clear();
        }
      }
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    TypedGroup& group;
  };

  void track(T* member, std::size_t slot) {
    member->deadIndex_ = &dead_;
    member->deadSlot_ = static_cast<std::uint32_t>(slot);
    if (!member->exists) dead_.markDead(slot);
  }
  // The index grows in doubling steps rather than a slot per new member; slots
  // past the last member are never marked.
  void growIndex() {
    if (dead_.size() < members_.size()) dead_.resize(std::max<std::size_t>(64, members_.size() * 2));
  }
  // Places moved: every owned member learns its new slot.
  void reindex() {
    dead_.resize(members_.size());
    dead_.clear();
    for (std::size_t i = 0; i < members_.size(); ++i) {
      T* m = members_[i];
      if (m->deadIndex_ == &dead_) track(m, i);
    }
  }

  std::vector<T*> members_;
  std::vector<std::unique_ptr<Basic>> owned_;
  std::vector<std::unique_ptr<Basic>> removed_;
  int walking_ = 0;
  DeadMemberIndex dead_;
  // Members listed here but owned by someone else.
  std::size_t untracked_ = 0;
};

using Group = TypedGroup<Basic>;

}  // namespace engine
