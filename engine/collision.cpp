#include "engine/collision.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/broad_phase.hpp"
#include "engine/tilemap.hpp"

namespace engine {

namespace {

constexpr Rect UNBOUNDED{-1e12, -1e12, 2e12, 2e12};

bool strictOverlap(const Rect& a, const Rect& b) {
  return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}

Rect sweptBoxOf(const Object& o) {
  return CollisionTarget::sweptBox(o);
}

// The fields separation reads and writes, so a tile can stand in for an object.
struct Body {
  double x, y, w, h, lastX, lastY, vx, vy;
  bool immovable;
  int allow;
  int touching;

  static Body of(const Object& o) {
    return {o.x,          o.y,          o.width,     o.height,          o.last.x,  o.last.y,
            o.velocity.x, o.velocity.y, o.immovable, o.allowCollisions, o.touching};
  }
  void storeInto(Object& o) const {
    o.x = x;
    o.y = y;
    o.velocity = {vx, vy};
    o.touching = touching;
  }
};

enum class Axis { X, Y };

// Pushes two bodies apart along one axis. Which side is hit follows from the
// relative motion this step, so a pair that did not move against each other
// on this axis is left alone.
bool separateAxis(Body& a, Body& b, Axis axis) {
  if (a.immovable && b.immovable) return false;
  const bool onX = axis == Axis::X;
  const double d1 = onX ? a.x - a.lastX : a.y - a.lastY;
  const double d2 = onX ? b.x - b.lastX : b.y - b.lastY;
  if (d1 == d2) return false;

  // Swept along this axis only; the other axis uses last step's position for x
  // (not yet resolved) and this step's for y (x already resolved).
  auto swept = [onX](const Body& o, double d) -> Rect {
    if (onX) return {o.x - std::max(d, 0.0), o.lastY, o.w + std::abs(d), o.h};
    return {o.x, o.y - std::max(d, 0.0), o.w, o.h + std::abs(d)};
  };
  if (!strictOverlap(swept(a, d1), swept(b, d2))) return false;

  const double maxOverlap = std::abs(d1) + std::abs(d2) + Collision::OVERLAP_BIAS;
  const int forward = onX ? dir::RIGHT : dir::DOWN;
  const int backward = onX ? dir::LEFT : dir::UP;
  const double aPos = onX ? a.x : a.y, aSize = onX ? a.w : a.h;
  const double bPos = onX ? b.x : b.y, bSize = onX ? b.w : b.h;

  double overlap = 0;
  if (d1 > d2) {
    // a ran into b from the left (or top).
    overlap = aPos + aSize - bPos;
    if (overlap <= 0 || overlap > maxOverlap || !(a.allow & forward) || !(b.allow & backward)) return false;
    a.touching |= forward;
    b.touching |= backward;
  } else {
    overlap = aPos - bSize - bPos;
    if (overlap >= 0 || -overlap > maxOverlap || !(a.allow & backward) || !(b.allow & forward)) return false;
    a.touching |= backward;
    b.touching |= forward;
  }

  double& ap = onX ? a.x : a.y;
  double& bp = onX ? b.x : b.y;
  double& av = onX ? a.vx : a.vy;
  double& bv = onX ? b.vx : b.vy;
  const double v1 = av, v2 = bv;
  if (!a.immovable && !b.immovable) {
    // Meet halfway and move on together.
    ap -= overlap * 0.5;
    bp += overlap * 0.5;
    av = bv = (v1 + v2) * 0.5;
  } else if (!a.immovable) {
    ap -= overlap;
    av = v2;
  } else {
    bp += overlap;
    bv = v1;
  }
  return true;
}

// Every solid tile under the object acts as an immovable box.
bool separateFromTiles(Tilemap& map, Object& object, bool mapFirst, Axis axis) {
  if (object.immovable || map.widthInTiles() <= 0 || map.heightInTiles() <= 0) return false;
  // Neither the object nor a resting map moved on this axis: no tile can push
  // the object (each would see the same zero travel on both sides).
  const double moved = axis == Axis::X ? object.x - object.last.x : object.y - object.last.y;
  const double mapAt = axis == Axis::X ? map.x : map.y;
  const double mapWas = axis == Axis::X ? map.last.x : map.last.y;
  if (moved == 0 && mapAt == mapWas && std::abs(mapAt) < 1e15) return false;

  const double tw = map.tileWidth(), th = map.tileHeight();
  const Rect area = sweptBoxOf(object);
  const int cols = map.widthInTiles(), rows = map.heightInTiles();
  // floor(v / size) held to [-1, count].
  auto cell = [](double v, double size, int count) {
    if (std::isnan(v)) return 0;
    const double q = v / size;
    if (q < -1) return -1;
    if (q >= count) return count;
    const auto whole = static_cast<int>(q);
    return whole > q ? whole - 1 : whole;
  };
  const int c0 = std::max(0, cell(area.x - map.x, tw, cols));
  const int c1 = std::min(cols - 1, cell(area.right() - map.x, tw, cols));
  const int r0 = std::max(0, cell(area.y - map.y, th, rows));
  const int r1 = std::min(rows - 1, cell(area.bottom() - map.y, th, rows));

  Body body = Body::of(object);
  bool any = false;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const int directions = map.getTileCollisions(map.getTile(c, r));
      if (directions == dir::NONE) continue;
      Body tile{map.x + c * tw,
                map.y + r * th,
                tw,
                th,
                map.last.x + c * tw,
                map.last.y + r * th,
                map.velocity.x,
                map.velocity.y,
                true,
                directions,
                dir::NONE};
      any |= mapFirst ? separateAxis(tile, body, axis) : separateAxis(body, tile, axis);
    }
  }
  if (any) body.storeInto(object);
  return any;
}

// A pair as separation sees it: at most one side is a tile map.
struct Pair {
  Object& a;
  Object& b;
  Tilemap* mapA;
  Tilemap* mapB;

  Pair(Object& first, Object& second) : a(first), b(second), mapA(asMap(first)), mapB(asMap(second)) {}

 private:
  // dynamic_cast, remembering the last answer of each kind: a group tested
  // against the tile map asks about the same map and the same kind of sprite
  // thousands of times in a row.
  static Tilemap* asMap(Object& o) {
    struct Seen {
      const Object* object;
      const std::type_info* type;
      Tilemap* map;
    };
    static thread_local Seen lastMap{nullptr, nullptr, nullptr};
    static thread_local const std::type_info* lastPlain = nullptr;
    const std::type_info* type = &typeid(o);
    if (type == lastPlain) return nullptr;
    if (&o == lastMap.object && type == lastMap.type) return lastMap.map;
    Tilemap* map = dynamic_cast<Tilemap*>(&o);
    if (map)
      lastMap = {&o, type, map};
    else
      lastPlain = type;
    return map;
  }
};

bool separateOnAxis(const Pair& p, Axis axis) {
  if (p.mapA && p.mapB) return false;
  if (p.mapA) return separateFromTiles(*p.mapA, p.b, true, axis);
  if (p.mapB) return separateFromTiles(*p.mapB, p.a, false, axis);
  Body ba = Body::of(p.a), bb = Body::of(p.b);
  if (!separateAxis(ba, bb, axis)) return false;
  ba.storeInto(p.a);
  bb.storeInto(p.b);
  return true;
}

// The objects of one side that take part: solid and inside the world, with
// their swept boxes. Each object is read once.
void gather(const CollisionTarget& target, std::vector<Object*>& out, std::vector<Rect>& boxes,
            const Rect& near = UNBOUNDED, std::vector<std::size_t>* places = nullptr) {
  target.gatherSolid(Collision::worldBounds(), near, out, boxes, places);
}

bool sameBox(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Lists kept between overlap tests so a test with thousands of objects does
// not grow new ones each time. A callback may start another test inside one,
// so each depth of nesting has its own.
struct Scratch {
  std::vector<Object*> first, second;
  std::vector<Rect> firstBoxes, secondBoxes;
  std::vector<int> candidates;
  std::vector<std::size_t> places;
  BroadPhase grid;
};

class ScratchLease {
 public:
  ScratchLease() {
    if (pool().size() <= depth()) pool().push_back(std::make_unique<Scratch>());
    scratch_ = pool()[depth()++].get();
  }
  ~ScratchLease() { --depth(); }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& operator*() const { return *scratch_; }

 private:
  static std::vector<std::unique_ptr<Scratch>>& pool() {
    static thread_local std::vector<std::unique_ptr<Scratch>> p;
    return p;
  }
  static std::size_t& depth() {
    static thread_local std::size_t d = 0;
    return d;
  }
  Scratch* scratch_;
};

}  // namespace

Rect Collision::worldBounds_ = UNBOUNDED;

void Collision::resetWorldBounds() {
  worldBounds_ = UNBOUNDED;
}

Rect Collision::sweptBox(const Object& o) {
  return sweptBoxOf(o);
}

bool Collision::sweptOverlap(const Object& a, const Object& b) {
  return strictOverlap(sweptBoxOf(a), sweptBoxOf(b));
}

bool Collision::overlap(const CollisionTarget& a, const CollisionTarget& b, const NotifyCallback& notify,
                        const ProcessCallback& process) {
  return test(a, b, notify, process, false);
}

bool Collision::test(const CollisionTarget& a, const CollisionTarget& b, const NotifyCallback& notify,
                     const ProcessCallback& process, bool separating) {
  if (a.empty()) return false;
  const bool withinOne = b.empty() || b.sameAs(a);

  const ScratchLease lease;
  std::vector<Object*>& first = (*lease).first;
  std::vector<Object*>& second = (*lease).second;
  std::vector<Rect>& firstBoxes = (*lease).firstBoxes;
  std::vector<Rect>& secondBoxes = (*lease).secondBoxes;
  gather(a, first, firstBoxes);
  bool any = false;
  // One pair of objects, as every path below visits it.
  auto visit = [&](Object* objA, Object* objB) {
    if (objB == objA || !objB->exists || !objB->solid()) return;
    // Separation never moves two immovable objects: no need to look closer.
    if (separating && objA->immovable && objB->immovable) return;
    if (!sweptOverlap(*objA, *objB)) return;
    if (separating ? !separate(*objA, *objB) : process && !process(objA, objB)) return;
    any = true;
    if (notify) notify(objA, objB);
  };

  BroadPhase& grid = (*lease).grid;
  std::vector<int>& candidates = (*lease).candidates;

  if (!withinOne && first.size() == 1) {
    // The player against a group: one question, so no grid is built for it,
    // and only the members touching the player's box are listed at all.
    Object* objA = first.front();
    if (!objA->exists || !objA->solid()) return false;
    const Rect near = sweptBoxOf(*objA);
    std::vector<std::size_t>& places = (*lease).places;
    gather(b, second, secondBoxes, near, &places);
    for (std::size_t i = 0; i < second.size(); ++i) {
      visit(objA, second[i]);
      if (!objA->exists || !objA->solid()) break;
      if (sameBox(sweptBoxOf(*objA), near)) continue;
      // A callback moved the player (pushed out of a bomb, say): the rest are
      // those the whole group's boxes put near where it was, as if every
      // member had been listed at the start.
      const std::size_t done = places[i];
      gather(b, second, secondBoxes, UNBOUNDED, &places);
      grid.queryOnce(secondBoxes, near, candidates);
      for (int j : candidates) {
        if (places[static_cast<std::size_t>(j)] <= done) continue;
        visit(objA, second[static_cast<std::size_t>(j)]);
        if (!objA->exists || !objA->solid()) break;
      }
      break;
    }
    return any;
  }

  if (first.empty()) return false;
  if (!withinOne) gather(b, second, secondBoxes);
  const std::vector<Object*>& others = withinOne ? first : second;
  const std::vector<Rect>& boxes = withinOne ? firstBoxes : secondBoxes;
  if (others.empty()) return false;

  grid.build(boxes);
  if (!withinOne && others.size() == 1) {
    // A group against one object (bombs against the tile map): the grid holds
    // a single box, so asking whether it is near is the whole query.
    Object* objB = others.front();
    for (Object* objA : first) {
      if (!objA->exists || !objA->solid()) continue;
      if (separating && objA->immovable && objB->immovable) continue;
      if (grid.nearAny(sweptBoxOf(*objA))) visit(objA, objB);
    }
    return any;
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    Object* objA = first[i];
    // A callback may have killed it since the lists were made.
    if (!objA->exists || !objA->solid()) continue;
    grid.query(sweptBoxOf(*objA), candidates);
    for (int j : candidates) {
      if (withinOne && static_cast<std::size_t>(j) <= i) continue;
      visit(objA, others[static_cast<std::size_t>(j)]);
      if (!objA->exists || !objA->solid()) break;
    }
  }
  return any;
}

bool Collision::collide(const CollisionTarget& a, const CollisionTarget& b, const NotifyCallback& notify) {
  return test(a, b, notify, {}, true);
}

bool Collision::separate(Object& a, Object& b) {
  // Neither side can be pushed, whether a tile map takes part or not.
  if (a.immovable && b.immovable) return false;
  const Pair pair(a, b);
  const bool onX = separateOnAxis(pair, Axis::X);
  const bool onY = separateOnAxis(pair, Axis::Y);
  return onX || onY;
}

bool Collision::separateX(Object& a, Object& b) {
  return separateOnAxis(Pair(a, b), Axis::X);
}
bool Collision::separateY(Object& a, Object& b) {
  return separateOnAxis(Pair(a, b), Axis::Y);
}

}  // namespace engine
