/*
 * Turns a value into the save text by walking it depth first: a Writer appends one token per value
 * to a single string, records recurse through write and writeRecord, and every text, key or value,
 * goes through one table so its second and later uses become back references. Serialization fails
 * as a whole when any record lies beyond the depth limit, and the partial text is then dropped.
 */
#include "engine/serializer.hpp"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "engine/record.hpp"

namespace engine {
namespace {

// Bytes kept as they are in a text; every other byte, space and any byte of 128 or more included,
// is written as % and two upper-case hex digits.
bool isPlain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
         c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

class Writer {
 public:
  bool write(const Value& v, std::size_t depth) {
    switch (v.type()) {
      case Value::Type::Null:
        out_ += 'n';
        return true;
      case Value::Type::Bool:
        out_ += v.asBool() ? 't' : 'f';
        return true;
      case Value::Type::Int:
        writeInt(v.asInt());
        return true;
      case Value::Type::Float:
        writeFloat(v.asFloat());
        return true;
      case Value::Type::String:
        writeString(v.asString());
        return true;
      case Value::Type::Record:
        // Depth counts records only: the top-level record is depth 1, so a record that holds
        // itself keeps adding levels until the limit refuses it.
        return writeRecord(*v.asRecord(), depth + 1);
    }
    return false;
  }

  std::string take() { return std::move(out_); }

 private:
  // Zero gets its own one-letter token; any other value is i and its decimal form, e.g. 42 becomes
  // i42 and -7 becomes i-7.
  void writeInt(int32_t i) {
    if (i == 0) {
      out_ += 'z';
      return;
    }
    out_ += 'i';
    out_ += std::to_string(i);
  }

  void writeFloat(double d) {
    if (std::isnan(d)) {
      out_ += 'k';
    } else if (std::isinf(d)) {
      out_ += d > 0 ? 'p' : 'm';
    } else if (d >= -1.0 && d <= 255.0 && d == std::trunc(d)) {
      // Small whole numbers keep the integer form whatever their stored type.
      writeInt(static_cast<int32_t>(d));
    } else {
      char buf[64];
      auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
      out_ += 'd';
      out_.append(buf, res.ptr);
    }
  }

  void writeString(const std::string& s) {
    auto it = seen_.find(s);
    if (it != seen_.end()) {
      out_ += 'R';
      out_ += std::to_string(it->second);
      return;
    }
    // Numbered by first appearance, keys and values alike: the first text seen is R0 on reuse, the
    // next new one R1. Example: "a b" is written y5:a%20b, the length counting the escaped bytes.
    seen_.emplace(s, seen_.size());
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(s.size());
    for (unsigned char c : s) {
      if (isPlain(c)) {
        escaped += static_cast<char>(c);
      } else {
        escaped += '%';
        escaped += HEX[c >> 4];
        escaped += HEX[c & 0xF];
      }
    }
    out_ += 'y';
    out_ += std::to_string(escaped.size());
    out_ += ':';
    out_ += escaped;
  }

  bool writeRecord(const Record& r, std::size_t depth) {
    if (depth > Serializer::MAX_DEPTH) return false;
    out_ += 'o';
    for (const auto& key : r.keys()) {
      writeString(key);
      if (!write(r.get(key), depth)) return false;
    }
    out_ += 'g';
    return true;
  }

  std::string out_;
  std::unordered_map<std::string, std::size_t> seen_;
};

}  // namespace

std::optional<std::string> Serializer::serialize(const Value& value) {
  Writer w;
  if (!w.write(value, 0)) return std::nullopt;
  return w.take();
}

}  // namespace engine
