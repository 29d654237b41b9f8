#include "engine/group.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/object.hpp"

namespace {

struct Counter : engine::Object {
  int updates = 0;
  void update(double elapsed) override {
    ++updates;
    engine::Object::update(elapsed);
  }
};

TEST(GroupTest, RecycleRevivesTheFirstDeadMemberBeforeMakingANewOne) {
  engine::TypedGroup<Counter> group;
  int made = 0;
  auto factory = [&] {
    ++made;
    return std::make_unique<Counter>();
  };
  Counter* a = group.recycle(factory);
  Counter* b = group.recycle(factory);
  EXPECT_EQ(made, 2);
  a->kill();
  b->kill();
  EXPECT_EQ(group.recycle(factory), a);
  EXPECT_TRUE(a->exists);
  EXPECT_TRUE(a->alive);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(group.countLiving(), 1);
}

// Taken for a reset: the first dead member as it is (the reset revives it),
// so the next take finds the next dead one only once this one is back.
TEST(GroupTest, TakeForResetGivesTheFirstDeadMemberWithoutRevivingIt) {
  engine::TypedGroup<Counter> group;
  int made = 0;
  auto factory = [&] {
    ++made;
    return std::make_unique<Counter>();
  };
  Counter* a = group.make<Counter>();
  Counter* b = group.make<Counter>();
  Counter* c = group.make<Counter>();
  c->kill();
  a->kill();
  Counter* first = group.takeForReset(factory);
  EXPECT_EQ(first, a);
  EXPECT_FALSE(a->exists);
  EXPECT_EQ(group.takeForReset(factory), a);
  a->reset(0, 0);
  EXPECT_EQ(group.takeForReset(factory), c);
  c->reset(0, 0);
  Counter* fresh = group.takeForReset(factory);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(group.length(), 4u);
  EXPECT_EQ(group.members().back(), fresh);
  EXPECT_TRUE(fresh->exists);
  (void)b;
}

TEST(GroupTest, IterationSkipsTheDeadAndUpdateSkipsTheInactive) {
  engine::TypedGroup<Counter> group;
  auto* a = group.make<Counter>();
  auto* b = group.make<Counter>();
  auto* c = group.make<Counter>();
  b->kill();
  c->active = false;
  group.update(1.0 / 60);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 0);
  EXPECT_EQ(c->updates, 0);
  int seen = 0;
  group.forEachAlive([&](Counter*) { ++seen; });
  EXPECT_EQ(seen, 2);
}

TEST(GroupTest, MembersAddedDuringUpdateWaitForTheNextStep) {
  struct Spawner : engine::Object {
    engine::TypedGroup<engine::Object>* group = nullptr;
    void update(double) override { group->make<Counter>(); }
  };
  engine::TypedGroup<engine::Object> group;
  group.make<Spawner>()->group = &group;
  group.update(1.0 / 60);
  ASSERT_EQ(group.length(), 2u);
  EXPECT_EQ(static_cast<Counter*>(group.members()[1])->updates, 0);
}

TEST(GroupTest, SortByYIsStableForEqualKeys) {
  engine::TypedGroup<engine::Object> group;
  std::vector<engine::Object*> objs;
  for (double y : {30.0, 10.0, 20.0, 10.0}) {
    auto* o = group.make<engine::Object>();
    o->y = y;
    objs.push_back(o);
  }
  group.sort([](engine::Object* a, engine::Object* b) { return a->y < b->y ? -1 : (a->y > b->y ? 1 : 0); });
  EXPECT_EQ(group.members(), (std::vector<engine::Object*>{objs[1], objs[3], objs[2], objs[0]}));
}

// Sorted again and again as members move, as characters are by their feet each
// step: the order a stable sort gives, from any starting order.
TEST(GroupTest, RepeatedSortsGiveTheOrderOfAStableSort) {
  engine::TypedGroup<engine::Object> group;
  std::uint32_t seed = 7;
  for (int i = 0; i < 200; ++i) group.make<engine::Object>();
  const auto byY = [](engine::Object* a, engine::Object* b) {
    return a->y < b->y ? -1 : (a->y > b->y ? 1 : 0);
  };
  for (int round = 0; round < 20; ++round) {
    // Few distinct keys, so most members tie; early rounds shuffle, later ones nudge.
    for (engine::Object* o : group.members()) {
      seed = seed * 1664525u + 1013904223u;
      if (round < 5 || seed % 7 == 0) o->y = static_cast<double>((seed >> 16) % 12);
    }
    std::vector<engine::Object*> wanted = group.members();
    std::stable_sort(wanted.begin(), wanted.end(),
                     [&](engine::Object* a, engine::Object* b) { return byY(a, b) < 0; });
    group.sort(byY);
    ASSERT_EQ(group.members(), wanted) << "round " << round;
  }
}

}  // namespace

namespace {

struct Tracked : engine::Object {
  explicit Tracked(int& deaths) : deaths_(deaths) {}
  ~Tracked() override { ++deaths_; }
  int& deaths_;
};

TEST(GroupRemoveTest, RemovingAnOwnedMemberFreesItAndAListedOneIsOnlyUnlisted) {
  int deaths = 0;
  engine::Group group;
  auto* owned = group.make<Tracked>(deaths);
  Tracked listed(deaths);
  group.addRef(&listed);
  group.remove(owned);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(group.contains(owned));
  group.remove(&listed);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(group.length(), 0u);
  // Removing what is not there does nothing.
  group.remove(&listed);
  EXPECT_EQ(deaths, 1);
}

// A member that removes itself (or a neighbour) while the group walks them lives until the walk ends.
TEST(GroupRemoveTest, RemovalDuringUpdateWaitsForTheEndOfTheWalk) {
  struct Remover : engine::Object {
    Remover(engine::Group& g, int& deaths, int& updates) : group(g), deaths_(deaths), updates_(updates) {}
    ~Remover() override { ++deaths_; }
    void update(double) override {
      ++updates_;
      group.remove(this);
      if (victim) group.remove(victim);
      // Still alive here: touching our own fields is fine.
      name = "removed";
    }
    engine::Group& group;
    engine::Basic* victim = nullptr;
    int& deaths_;
    int& updates_;
    std::string name;
  };
  int deaths = 0;
  int updates = 0;
  engine::Group group;
  auto* first = group.make<Remover>(group, deaths, updates);
  auto* second = group.make<Remover>(group, deaths, updates);
  first->victim = second;
  group.update(1.0 / 60);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(group.length(), 0u);
}

// The first dead member by a plain walk of the list: what recycle must return.
std::size_t firstDeadByWalk(const engine::TypedGroup<Counter>& group) {
  const auto& m = group.members();
  for (std::size_t i = 0; i < m.size(); ++i)
    if (!m[i]->exists) return i;
  return m.size();
}

// Long groups, random kills and revivals, reordering and removal: recycle
// always hands back the member a walk from the start would find first.
TEST(GroupRecycleTest, AlwaysTheFirstDeadMemberWhateverHappenedBefore) {
  struct Case {
    const char* name;
    int members;
    bool sortBetween;
    bool removeBetween;
    bool listForeign;
  };
  const Case cases[] = {
      {"short group", 5, false, false, false},
      {"several words of members", 700, false, false, false},
      {"past one summary word", 5000, false, false, false},
      {"sorted between recycles", 300, true, false, false},
      {"members removed between recycles", 300, false, true, false},
      {"a foreign member listed", 300, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TypedGroup<Counter> group;
    engine::TypedGroup<Counter> elsewhere;
    std::uint64_t state = 12345;
    auto roll = [&](int n) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    };
    for (int i = 0; i < c.members; ++i) {
      auto* m = group.make<Counter>();
      m->x = roll(1000);
    }
    if (c.listForeign) group.addRef(elsewhere.make<Counter>());
    for (int round = 0; round < 400; ++round) {
      const auto& members = group.members();
      // Kill a few, revive one directly, then recycle.
      for (int k = 0; k < 3; ++k)
        members[static_cast<std::size_t>(roll(static_cast<int>(members.size())))]->kill();
      members[static_cast<std::size_t>(roll(static_cast<int>(members.size())))]->revive();
      if (c.listForeign && round % 7 == 0) members.back()->kill();
      if (c.sortBetween && round % 5 == 0)
        group.sort([](Counter* a, Counter* b) { return a->x < b->x ? -1 : (a->x > b->x ? 1 : 0); });
      if (c.removeBetween && round % 9 == 0)
        group.remove(members[static_cast<std::size_t>(roll(static_cast<int>(members.size())))]);
      const std::size_t expected = firstDeadByWalk(group);
      Counter* want = expected < group.members().size() ? group.members()[expected] : nullptr;
      bool made = false;
      Counter* got = group.recycle([&] {
        made = true;
        return std::make_unique<Counter>();
      });
      if (want) {
        ASSERT_EQ(got, want) << "round " << round;
        ASSERT_FALSE(made);
      } else {
        ASSERT_TRUE(made) << "round " << round;
      }
      ASSERT_TRUE(got->exists);
    }
  }
}

TEST(GroupRecycleTest, RecycleAsSkipsDeadMembersOfAnotherType) {
  struct Other : Counter {};
  engine::TypedGroup<Counter> group;
  auto* plain = group.make<Counter>();
  auto* other = group.make<Other>();
  auto* plain2 = group.make<Counter>();
  plain->kill();
  other->kill();
  plain2->kill();
  EXPECT_EQ(group.recycleAs<Other>([] { return std::make_unique<Other>(); }), other);
  EXPECT_EQ(group.recycle([] { return std::make_unique<Counter>(); }), plain);
  EXPECT_EQ(group.recycle([] { return std::make_unique<Counter>(); }), plain2);
}

TEST(GroupRecycleTest, AMemberRemovedFromItsGroupNoLongerReportsToIt) {
  // Removed during the group's own walk, a member lives until the walk ends; dying then must not
  // mark a slot of the group that now belongs to someone else.
  struct SelfRemover : Counter {
    engine::TypedGroup<Counter>* group = nullptr;
    void update(double) override {
      group->remove(this);
      kill();
    }
  };
  engine::TypedGroup<Counter> group;
  auto* a = group.make<SelfRemover>();
  a->group = &group;
  auto* b = group.make<Counter>();
  auto* c = group.make<Counter>();
  group.update(1.0 / 60);
  ASSERT_EQ(group.length(), 2u);
  c->kill();
  // b now sits where a was: a's death must not make b look dead.
  EXPECT_EQ(group.recycle([] { return std::make_unique<Counter>(); }), c);
  EXPECT_TRUE(b->exists);
  EXPECT_EQ(group.length(), 2u);
}

}  // namespace
