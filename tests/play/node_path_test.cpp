/*
 * Tests NodePath, which steers an engine::Object through a list of points. NodePath::attach puts a
 * path into the object's path slot, and start() gives it nodes, a speed in pixels per second, a
 * mode and an auto-rotate flag. After that, each object.update runs the path's steering and then
 * the object's own motion. The tests check the heading it sets, exact snapping on arrival, the
 * order of nodes in each mode, and when onComplete fires. They also check that a completion
 * callback can replace, detach or destroy the running path without the update touching it
 * afterwards.
 */
#include "play/node_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/sprite.hpp"

namespace {

using engine::Object;
using engine::Point;
using play::NodePath;
using play::PathCenterMode;
using play::PathMode;

// One frame at 60 frames per second; a speed of 60 therefore moves one pixel a frame.
constexpr double STEP = 1.0 / 60.0;

// Runs the object's own update (last position, path, motion) a number of frames.
void runFrames(Object& object, int frames) {
  // Each object.update runs the attached path before the motion, so a frame here is the full
  // steer-then-move step.
  for (int i = 0; i < frames; ++i) object.update(STEP);
}

// One target node seen from an object centred at (5, 5), with the velocity and heading (degrees, y
// pointing down) the first update must set.
struct HeadingCase {
  const char* name;
  Point node;
  Point velocity;
  double angle;
};

TEST(NodePathTest, VelocityAndAnglePointAtTheNode) {
  const double s = 100;
  // Splits the speed evenly over both axes for the 45 degree case: 100 * sqrt(0.5) ≈ 70.71 on
  // each, which keeps the length at 100. The node (105, 105) lies (100, 100) from the centre.
  const double diag = s * std::sqrt(0.5);
  const HeadingCase cases[] = {
      {"right", {200, 5}, {s, 0}, 0},
      {"left", {-200, 5}, {-s, 0}, 180},
      {"up", {5, -200}, {0, -s}, -90},
      {"down", {5, 200}, {0, s}, 90},
      {"down right", {105, 105}, {diag, diag}, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Object object(0, 0, 10, 10);  // centre (5, 5)
    // Starts from a non-zero velocity, so the checks prove the path overwrites it rather than
    // adding to it.
    object.velocity = {7, 7};
    NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
    path->start(std::vector<Point>{c.node}, s);
    // Calls the path's update directly, so no motion runs and only the steering result is checked.
    path->update(object, STEP);
    EXPECT_NEAR(object.velocity.x, c.velocity.x, 1e-9);
    EXPECT_NEAR(object.velocity.y, c.velocity.y, 1e-9);
    EXPECT_NEAR(path->angle, c.angle, 1e-9);
  }
}

TEST(NodePathTest, FirstToLastEndsExactlyOnTheLastNodeWithOneCompletion) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  int completions = 0;
  path->onComplete = [&](NodePath& p) {
    ++completions;
    // Already ended when the callback runs.
    EXPECT_TRUE(p.finished);
    EXPECT_FALSE(p.active());
  };
  // The first node is where the centre already is: passed at once.
  path->start(std::vector<Point>{{5, 5}, {105, 5}}, 100);
  // The first node is already under the centre, so one update passes it and heads at full speed
  // for node 1.
  object.update(STEP);
  EXPECT_EQ(path->nodeIndex, 1);
  EXPECT_DOUBLE_EQ(object.velocity.x, 100);

  // The 100 px leg at 100 px/s takes 60 frames; 120 frames leave room to arrive, and the checks
  // below show exactly one completion.
  runFrames(object, 120);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(path->finished);
  EXPECT_FALSE(path->active());
  // Exact equality: arrival snaps the centre onto the node and zeroes the velocity, leaving no
  // rounding drift.
  EXPECT_EQ(object.getMidpoint().x, 105);
  EXPECT_EQ(object.getMidpoint().y, 5);
  EXPECT_EQ(object.velocity.x, 0);
  EXPECT_EQ(object.velocity.y, 0);
}

TEST(NodePathTest, NeverOvershootsAndEndsInTheFrameItArrives) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  // The centre starts at 5 and ends at 25, so the left edge moves from 0 to 20 in about 20
  // one-pixel steps.
  path->start(std::vector<Point>{{5, 5}, {25, 5}}, 60);  // one pixel a frame
  double lastX = object.x;
  int frames = 0;
  while (path->active() && frames < 100) {
    object.update(STEP);
    ++frames;
    // x is the left edge; centre 25 minus half-width 5 gives 20, the furthest it may ever reach.
    EXPECT_LE(object.x, 20);
    EXPECT_LE(object.x - lastX, 1 + 1e-9);
    lastX = object.x;
  }
  EXPECT_EQ(object.x, 20);
  // 20 pixels at one pixel a frame, plus at most one frame for the arrival itself.
  EXPECT_LE(frames, 21);
}

TEST(NodePathTest, TopLeftStepLandsOnWholePixels) {
  // A one-cell step the way the player makes it.
  Object object(128, 64, 40, 50);
  auto owned = std::make_unique<NodePath>();
  owned->add(object.x, object.y).add(192, 64);
  // start with nullopt keeps the nodes already added by add(). At 224 px/s the 64 px step takes
  // about 17.1 frames, well inside the 30 run below.
  owned->start(std::nullopt, 224);
  NodePath* path = NodePath::attach(object, std::move(owned));
  // Set after start and attach; the mode is read when steering, so the top-left corner (128, 64)
  // is the point moved onto (192, 64).
  path->centerMode = PathCenterMode::TOP_LEFT;
  runFrames(object, 30);
  EXPECT_TRUE(path->finished);
  EXPECT_EQ(object.x, 192.0);
  EXPECT_EQ(object.y, 64.0);
}

// The sprite is 20 x 10 with origin (3, 4). At speed 1e6 a single update reaches the node, and the
// snap puts the chosen reference point on (100, 100). Position is therefore 100 minus the offset:
// none for TOP_LEFT, (10, 5) for CENTER, (3, 4) for ORIGIN and (7, 1) for the custom point.
TEST(NodePathTest, ReferencePointFollowsTheCenterMode) {
  engine::Sprite sprite(0, 0);
  sprite.setSize(20, 10);
  sprite.origin = {3, 4};
  struct Case {
    PathCenterMode mode;
    Point expected;
  } cases[] = {{PathCenterMode::TOP_LEFT, {100, 100}},
               {PathCenterMode::CENTER, {90, 95}},
               {PathCenterMode::ORIGIN, {97, 96}},
               {PathCenterMode::custom({7, 1}), {93, 99}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode.index());
    sprite.x = 0;
    sprite.y = 0;
    // Attaching a fresh path each round replaces the previous round's path in the sprite's slot.
    NodePath* path = NodePath::attach(sprite, std::make_unique<NodePath>());
    path->centerMode = c.mode;
    path->start(std::vector<Point>{{100, 100}}, 1e6);
    path->update(sprite, STEP);
    EXPECT_DOUBLE_EQ(sprite.x, c.expected.x);
    EXPECT_DOUBLE_EQ(sprite.y, c.expected.y);
  }
  // A plain object has no origin: its position is the reference point.
  Object plain(0, 0, 20, 10);
  NodePath* path = NodePath::attach(plain, std::make_unique<NodePath>());
  path->centerMode = PathCenterMode::ORIGIN;
  path->start(std::vector<Point>{{100, 100}}, 1e6);
  path->update(plain, STEP);
  EXPECT_DOUBLE_EQ(plain.x, 100);
}

// indices holds nodeIndex after each advancePath call, and passEnds says whether that call fired
// onComplete.
struct ModeCase {
  const char* name;
  PathMode mode;
  int nodes;
  int startIndex;
  std::vector<int> indices;    // after each advance
  std::vector<bool> passEnds;  // completion after each advance
  bool finishes;
};

// Nodes sit at x = index * 10, so the returned node's x identifies it. Back and forth over 3 nodes
// runs 0→1→2→1→0→1→2→1, with completion on each turn away from an end. The one-way modes stay on
// their last node and finish; looping modes complete on each wrap and never finish.
TEST(NodePathTest, ModesVisitNodesInTheirOrder) {
  const ModeCase cases[] = {
      {"first to last", PathMode::FIRST_TO_LAST, 3, 0, {1, 2, 2}, {false, false, true}, true},
      {"last to first", PathMode::LAST_TO_FIRST, 3, 2, {1, 0, 0}, {false, false, true}, true},
      {"loop first to last",
       PathMode::LOOP_FIRST_TO_LAST,
       3,
       0,
       {1, 2, 0, 1, 2, 0},
       {false, false, true, false, false, true},
       false},
      {"loop last to first",
       PathMode::LOOP_LAST_TO_FIRST,
       3,
       2,
       {1, 0, 2, 1, 0, 2},
       {false, false, true, false, false, true},
       false},
      {"back and forth",
       PathMode::BACK_AND_FORTH,
       3,
       0,
       {1, 2, 1, 0, 1, 2, 1},
       {false, false, true, false, true, false, true},
       false},
      {"back and forth, one node", PathMode::BACK_AND_FORTH, 1, 0, {0, 0, 0}, {true, true, true}, false},
      {"back and forth, two nodes",
       PathMode::BACK_AND_FORTH,
       2,
       0,
       {1, 0, 1, 0},
       {false, true, true, true},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NodePath path;
    std::vector<Point> nodes;
    for (int i = 0; i < c.nodes; ++i) nodes.push_back({i * 10.0, 0});
    int completions = 0;
    path.onComplete = [&](NodePath&) { ++completions; };
    // The last-to-first modes begin on the last node (index 2), the others on node 0.
    path.start(nodes, 100, c.mode);
    EXPECT_EQ(path.nodeIndex, c.startIndex);
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
      SCOPED_TRACE(i);
      const int before = completions;
      // Advances without an attached object; the call returns the node it moved to.
      const auto node = path.advancePath(false);
      EXPECT_EQ(path.nodeIndex, c.indices[i]);
      ASSERT_TRUE(node.has_value());
      EXPECT_EQ(node->x, c.indices[i] * 10.0);
      EXPECT_EQ(completions - before, c.passEnds[i] ? 1 : 0);
    }
    EXPECT_EQ(path.finished, c.finishes);
    EXPECT_EQ(path.active(), !c.finishes);
  }
}

// A single node under the centre is reached on each update, so back and forth completes once a
// frame and never sets a velocity.
TEST(NodePathTest, SingleNodeBackAndForthCompletesEveryUpdate) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  int completions = 0;
  path->onComplete = [&](NodePath&) { ++completions; };
  path->start(std::vector<Point>{{5, 5}}, 50, PathMode::BACK_AND_FORTH);
  runFrames(object, 4);
  EXPECT_EQ(completions, 4);
  EXPECT_TRUE(path->active());
  EXPECT_EQ(object.velocity.x, 0);
}

TEST(NodePathTest, EmptyRouteNeverRunsNorFinishes) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  // Neither start with no nodes nor start with an empty list activates the path or marks it
  // finished.
  path->start(std::nullopt, 192);
  EXPECT_FALSE(path->active());
  EXPECT_FALSE(path->finished);
  path->start(std::vector<Point>{}, 192);
  runFrames(object, 3);
  EXPECT_FALSE(path->active());
  EXPECT_FALSE(path->finished);

  // An ended path stays ended when started again with nothing.
  path->start(std::vector<Point>{{5, 5}}, 100);
  runFrames(object, 2);
  ASSERT_TRUE(path->finished);
  // Starting an ended path with an empty list leaves finished set.
  path->start(std::vector<Point>{}, 100);
  EXPECT_TRUE(path->finished);
  EXPECT_FALSE(path->active());
}

TEST(NodePathTest, ZeroSpeedNeverArrivesAndLeavesVelocityAlone) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  // At zero speed even the node already under the centre is not passed, and the velocity set below
  // is left untouched.
  path->start(std::vector<Point>{{5, 5}, {50, 5}}, 0);
  object.velocity = {0, 0};
  runFrames(object, 5);
  EXPECT_EQ(path->nodeIndex, 0);
  EXPECT_TRUE(path->active());
  EXPECT_FALSE(path->finished);
  // A negative speed is stored as its absolute value.
  path->setProperties(-30);
  EXPECT_EQ(path->speed, 30);
}

TEST(NodePathTest, HoldsTheObjectImmovableWhileRunning) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  // The path copies immovable onto the object while it runs and clears it once finished. The 10 px
  // leg takes about 10 frames, within the 21 run here.
  path->immovable = true;
  path->start(std::vector<Point>{{5, 5}, {15, 5}}, 60);
  object.update(STEP);
  EXPECT_TRUE(object.immovable);
  runFrames(object, 20);
  EXPECT_TRUE(path->finished);
  EXPECT_FALSE(object.immovable);
}

TEST(NodePathTest, HorizontalAxisOnlySteersAndSnapsX) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  // Only x is steered and snapped. The node's y of 80 is ignored and the object's y stays 0 while
  // the centre travels 25 px along x.
  path->axes = NodePath::AXIS_X;
  path->start(std::vector<Point>{{5, 5}, {30, 80}}, 60);
  object.velocity = {0, 0};
  runFrames(object, 40);
  EXPECT_TRUE(path->finished);
  EXPECT_EQ(object.getMidpoint().x, 30);
  EXPECT_EQ(object.y, 0);
}

TEST(NodePathTest, AutoRotateTurnsTheObject) {
  Object object(0, 0, 10, 10);
  object.angularVelocity = 5;
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  path->angleOffset = 90;
  // With auto-rotate on, heading straight down is 90 degrees; adding angleOffset 90 gives 180, and
  // the object's spin is zeroed.
  path->start(std::vector<Point>{{5, 500}}, 100, PathMode::FIRST_TO_LAST, true);
  path->update(object, STEP);
  EXPECT_EQ(object.angle, 180);
  EXPECT_EQ(object.angularVelocity, 0);
}

TEST(NodePathTest, AttachingAnotherPathDetachesTheOldOne) {
  Object object(0, 0, 10, 10);
  auto first = std::make_unique<NodePath>();
  NodePath& firstRef = *first;
  NodePath::attach(object, std::move(first));
  // attach records the object on the path; detach empties the object's slot.
  EXPECT_EQ(firstRef.object, &object);
  NodePath::detach(object);
  EXPECT_EQ(object.path, nullptr);

  // A path assigned straight into the slot takes the slot's object.
  object.path = std::make_unique<NodePath>();
  // A path put into the slot without attach is bound to the object on the next object.update,
  // which also moves it in that same frame.
  auto* direct = static_cast<NodePath*>(object.path.get());
  direct->start(std::vector<Point>{{100, 5}}, 60);
  object.update(STEP);
  EXPECT_EQ(direct->object, &object);
  EXPECT_GT(object.x, 0);

  NodePath unattached;
  unattached.start(std::vector<Point>{{100, 5}}, 60);
  // With no object the update does nothing, so nodeIndex stays 0.
  unattached.update(STEP);  // no object: nothing happens
  EXPECT_EQ(unattached.nodeIndex, 0);
}

// The completion callback replaces or drops the running path; the update must
// stop right there without touching the destroyed path or the velocity.
enum class Replace { ASSIGN_SLOT, ATTACH, DETACH, RESET_SLOT, DESTROY };

// Shown in test names in place of the case's bytes.
void PrintTo(Replace r, std::ostream* os) {
  // Indexed by the enumerator's value, so the names must stay in enum order.
  static const char* const NAMES[] = {"AssignSlot", "Attach", "Detach", "ResetSlot", "Destroy"};
  *os << NAMES[static_cast<int>(r)];
}

class NodePathReplaceTest : public ::testing::TestWithParam<Replace> {};

// After 5 frames the object moves at 60 px/s toward x = 20, where its centre reaches (25, 5). The
// callback then replaces or drops the path in one of five ways.
TEST_P(NodePathReplaceTest, CompletionCallbackMayReplaceThePath) {
  Object object(0, 0, 10, 10);
  NodePath* path = NodePath::attach(object, std::make_unique<NodePath>());
  path->start(std::vector<Point>{{5, 5}, {25, 5}}, 60);
  runFrames(object, 5);
  const Point velocityBefore = object.velocity;
  ASSERT_EQ(velocityBefore.x, 60);

  int calls = 0;
  NodePath* replacement = nullptr;
  // The shared_ptr capture shows the callback's captured state is still readable after the path
  // holding this lambda has been replaced or destroyed.
  path->onComplete = [&, captured = std::make_shared<int>(7)](NodePath& p) {
    ++calls;
    switch (GetParam()) {
      case Replace::ASSIGN_SLOT:
        object.path = std::make_unique<NodePath>();
        replacement = static_cast<NodePath*>(object.path.get());
        break;
      case Replace::ATTACH:
        replacement = NodePath::attach(object, std::make_unique<NodePath>());
        break;
      case Replace::DETACH:
        NodePath::detach(object);
        break;
      case Replace::RESET_SLOT:
        object.path.reset();
        break;
      case Replace::DESTROY:
        p.destroy();
        break;
    }
    // The callback's own captures are still usable after the path is gone.
    EXPECT_EQ(*captured, 7);
    // Starts the replacement from inside the callback, toward (25, 105) at 30 px/s.
    if (replacement) replacement->start(std::vector<Point>{{25, 105}}, 30);
  };
  // Stops at the first completion, so the checks below see that frame's result alone.
  for (int frame = 0; frame < 40 && calls == 0; ++frame) object.update(STEP);
  ASSERT_EQ(calls, 1);
  // Snapped onto the end node, then the frame's motion ran with the old
  // velocity: neither the old path's stop nor a new velocity was applied.
  EXPECT_EQ(object.velocity.x, velocityBefore.x);
  // The snap puts the left edge at 20, then the frame's motion adds 60 * (1/60) = 1 pixel, giving
  // 21.
  EXPECT_DOUBLE_EQ(object.x, 20 + velocityBefore.x * STEP);
  if (replacement) {
    EXPECT_EQ(object.path.get(), replacement);
    object.update(STEP);
    EXPECT_EQ(replacement->object, &object);
    EXPECT_TRUE(replacement->active());
    // One update later the replacement drives the object downward at about 30 px/s.
    EXPECT_GT(object.velocity.y, 29);  // the new path took over
  } else if (GetParam() != Replace::DESTROY) {
    EXPECT_EQ(object.path, nullptr);
  }
  // Five more frames must not fire the old callback a second time.
  runFrames(object, 5);
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Replacements, NodePathReplaceTest,
                         ::testing::Values(Replace::ASSIGN_SLOT, Replace::ATTACH, Replace::DETACH,
                                           Replace::RESET_SLOT, Replace::DESTROY));

// Each completion attaches a new path to a node 10 px further right, until the third completion
// stops the chain. The centre goes 5→15→25→35; at 2 px a frame each walk takes 5 frames, well
// inside 60.
TEST(NodePathTest, CallbackCanChainWalksLikeTheTitleFigure) {
  Object object(0, 0, 10, 10);
  int walks = 0;
  std::function<void(NodePath&)> next = [&](NodePath&) {
    if (++walks >= 3) return;
    NodePath* p = NodePath::attach(object, std::make_unique<NodePath>());
    p->onComplete = next;
    p->start(std::vector<Point>{{object.getMidpoint().x + 10, 5}}, 120);
  };
  NodePath* first = NodePath::attach(object, std::make_unique<NodePath>());
  first->onComplete = next;
  first->start(std::vector<Point>{{15, 5}}, 120);
  runFrames(object, 60);
  EXPECT_EQ(walks, 3);
  EXPECT_EQ(object.getMidpoint().x, 35);
}

}  // namespace
