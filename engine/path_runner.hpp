#pragma once

namespace engine {

class Object;

// Something that steers an object along a route; it runs in the object's
// update, before the motion step.
class PathRunner {
 public:
  virtual ~PathRunner() = default;
  virtual void update(Object& owner, double elapsed) = 0;
  virtual bool active() const = 0;
};

}  // namespace engine
