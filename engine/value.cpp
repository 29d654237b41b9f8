/*
 * Converts the dynamic Value to plain numbers and booleans, using the type tag and exact accessors
 * declared with it; strings, null and records read as zero or false.
 */
#include "engine/value.hpp"

#include <cmath>
#include <limits>

#include "engine/record.hpp"

namespace engine {

// A null pointer leaves v_ at its default empty alternative, so the value is Null.
Value::Value(std::shared_ptr<engine::Record> r) {
  if (r) v_ = std::move(r);
}

std::shared_ptr<engine::Record> Value::asRecord() const {
  if (const auto* r = std::get_if<std::shared_ptr<engine::Record>>(&v_)) return *r;
  return nullptr;
}

double Value::toFloat() const {
  switch (type()) {
    case Type::Bool:
      return asBool() ? 1.0 : 0.0;
    case Type::Int:
      return asInt();
    case Type::Float:
      return asFloat();
    default:
      return 0.0;
  }
}

int32_t Value::toInt() const {
  if (isInt()) return asInt();
  const double d = toFloat();
  if (std::isnan(d)) return 0;
  // The value is clamped before the cast, so 3e9 gives INT32_MAX, while -2.7 truncates to -2.
  if (d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (d <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

bool Value::toBool() const {
  switch (type()) {
    case Type::Bool:
      return asBool();
    case Type::Int:
      return asInt() != 0;
    case Type::Float:
      return asFloat() != 0.0 && !std::isnan(asFloat());
    default:
      return false;
  }
}

bool Value::equalsZero() const {
  if (isInt()) return asInt() == 0;
  if (isFloat()) return asFloat() == 0.0;
  return false;
}

}  // namespace engine
