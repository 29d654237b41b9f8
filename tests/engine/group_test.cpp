#include "engine/group.hpp"

#include <gtest/gtest.h>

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
