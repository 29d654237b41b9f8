#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class Record;

// One dynamic value of a saved record: null, Bool, Int (32-bit), Float (double), String (UTF-8) or a Record.
// Records are held by reference: copying a Value that holds a record shares that record.
class Value {
 public:
  enum class Type { Null, Bool, Int, Float, String, Record };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int32_t i) : v_(i) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  // Without this a string literal would pick the bool overload.
  Value(const char* s) : v_(std::string(s)) {}
  // A null pointer gives a null value.
  Value(std::shared_ptr<engine::Record> r);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInt() const { return type() == Type::Int; }
  bool isFloat() const { return type() == Type::Float; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return type() == Type::String; }
  bool isRecord() const { return type() == Type::Record; }

  // Exact accessors; each throws std::bad_variant_access on the wrong type.
  bool asBool() const { return std::get<bool>(v_); }
  int32_t asInt() const { return std::get<int32_t>(v_); }
  double asFloat() const { return std::get<double>(v_); }
  const std::string& asString() const { return std::get<std::string>(v_); }
  // Null pointer unless the value is a record.
  std::shared_ptr<engine::Record> asRecord() const;

  // Reads for arithmetic: numbers as they are, true as 1; false, null and texts as 0.
  double toFloat() const;
  // Like toFloat, truncated toward zero and clamped to 32 bits (NaN gives 0).
  int32_t toInt() const;
  // Boolean test: true, or a non-zero number; null and everything else are false.
  bool toBool() const;
  // True only for a number equal to 0 (Int 0, Float 0.0); false for null, Booleans and texts.
  bool equalsZero() const;

 private:
  std::variant<std::monostate, bool, int32_t, double, std::string, std::shared_ptr<engine::Record>> v_;
};

}  // namespace engine
