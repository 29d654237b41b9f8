#include "engine/group.hpp"

#include <gtest/gtest.h>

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

}  // namespace
