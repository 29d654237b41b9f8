/*
 * Checks that Unserializer::parse turns tagged text into Values: scalars with their lenient number
 * forms, length-prefixed percent-escaped texts, records whose R references point back to earlier
 * texts, and the messages for malformed input. Two limits are checked: how deep records may nest,
 * and how much text references may copy. A seeded generator then builds random records, writes
 * each with Serializer::serialize and reads it back, checking each value against the form one
 * write is expected to leave. parseOk and parseError wrap the parse so each case reports its input
 * along with the parser's message.
 */
#include "engine/unserializer.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/record.hpp"
#include "engine/serializer.hpp"

using engine::Record;
using engine::Serializer;
using engine::Unserializer;
using engine::Value;

namespace {

Value parseOk(const std::string& text) {
  std::string error;
  auto v = Unserializer::parse(text, &error);
  EXPECT_TRUE(v.has_value()) << text << ": " << error;
  // A Null stands in on failure so the calling loop can go on; the failure is already recorded by
  // the expectation above.
  if (!v) return Value();
  return *v;
}

std::string parseError(const std::string& text) {
  std::string error;
  // If the text parses after all, a failure is recorded and the returned message is whatever parse
  // left in error.
  auto v = Unserializer::parse(text, &error);
  EXPECT_FALSE(v.has_value()) << text;
  return error;
}

struct ScalarCase {
  std::string text;
  Value::Type type;
  // Compared through toFloat, so a Bool is checked as 1 or 0 and an Int as its exact value.
  double number;  // for Bool/Int/Float
};

TEST(UnserializerTest, Scalars) {
  using T = Value::Type;
  // Expected for decimals and integers too large for a double, and for the bare p and m tags.
  const double inf = std::numeric_limits<double>::infinity();
  // An integer reads an optional minus and the leading digits, stops at the first other character,
  // and reads 0 from an empty run. A decimal stops where number parsing stops, so "d1,5" is 1 and
  // "d1.5.3" is 1.5. 9007199254740993 is 2^53 + 1, which a double rounds to 2^53. Text after a
  // complete value is ignored.
  const std::vector<ScalarCase> cases = {
      {"n", T::Null, 0},
      {"t", T::Bool, 1},
      {"f", T::Bool, 0},
      {"z", T::Int, 0},
      {"i12", T::Int, 12},
      {"i-1", T::Int, -1},
      {"i", T::Int, 0},
      {"i-", T::Int, 0},
      {"i007x", T::Int, 7},
      {"i2147483647", T::Int, 2147483647},
      {"i-2147483648", T::Int, -2147483648.0},
      // Beyond 32 bits the number is kept as a Float rather than losing the whole file.
      {"i2147483648", T::Float, 2147483648.0},
      {"i-2147483649", T::Float, -2147483649.0},
      {"i9007199254740993x", T::Float, 9007199254740992.0},
      {"i00000000000000000000012", T::Int, 12},
      {"i1" + std::string(400, '0'), T::Float, inf},
      {"d1.5", T::Float, 1.5},
      {"d300", T::Float, 300},
      {"d1e+21", T::Float, 1e21},
      {"d+2.5", T::Float, 2.5},
      {"d1,5", T::Float, 1},
      {"d1.5.3", T::Float, 1.5},
      {"d1e999", T::Float, inf},
      {"d-1e999", T::Float, -inf},
      {"d1e-999", T::Float, 0},
      {"d0."
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00"
       "0000000000000000000001",
       T::Float, 0},
      {"p", T::Float, inf},
      {"m", T::Float, -inf},
      {"tjunk after", T::Bool, 1},
  };
  for (const auto& c : cases) {
    // Only the first 40 characters, since some inputs run to hundreds.
    SCOPED_TRACE(c.text.substr(0, 40));
    const Value v = parseOk(c.text);
    ASSERT_EQ(v.type(), c.type);
    if (c.type != T::Null) {
      // The comparison of doubles is exact, so overflow must give exactly infinity and the long
      // tiny decimal exactly 0.
      EXPECT_EQ(v.toFloat(), c.number);
    }
  }
  // NaN never equals itself, so these cases are checked apart. The k tag and a decimal with no
  // digits read as NaN rather than failing.
  EXPECT_TRUE(std::isnan(parseOk("k").asFloat()));
  EXPECT_TRUE(std::isnan(parseOk("d").asFloat()));
  EXPECT_TRUE(std::isnan(parseOk("d-").asFloat()));
}

TEST(UnserializerTest, Texts) {
  // The length counts the characters as written: "my%20key" is 8, and the escape is decoded after
  // the slice is taken.
  EXPECT_EQ(parseOk("y8:my%20key").asString(), "my key");
  EXPECT_EQ(parseOk("y0:").asString(), "");
  // A missing length reads as 0.
  EXPECT_EQ(parseOk("y:").asString(), "");
  // Six written characters decode to two bytes, and hex digits are taken in either case.
  EXPECT_EQ(parseOk("y6:%C3%a9").asString(), "\xC3\xA9");
  // A percent sign without two hex digits is kept as it is.
  EXPECT_EQ(parseOk("y4:%zz%").asString(), "%zz%");
  EXPECT_EQ(parseOk("y2:%4").asString(), "%4");
  // The length 3 takes "a+b" and leaves the X unread; the plus sign is not turned into a space.
  EXPECT_EQ(parseOk("y3:a+bX").asString(), "a+b");
}

TEST(UnserializerTest, RecordsKeepFileOrder) {
  // o opens a record and g closes it. Rn refers to the n-th text read so far, counting from 0,
  // whether it was a key or a value. Here R1 is "dice" and R0 is "slotOne".
  const Value v = parseOk("oy7:slotOneoy4:dicei12y1:bR1y1:aR0gy6:volumed0.5g");
  auto top = v.asRecord();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->keys(), (std::vector<std::string>{"slotOne", "volume"}));
  auto slot = top->get("slotOne").asRecord();
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->keys(), (std::vector<std::string>{"dice", "b", "a"}));
  EXPECT_EQ(slot->get("dice").asInt(), 12);
  EXPECT_EQ(slot->get("b").asString(), "dice");
  EXPECT_EQ(slot->get("a").asString(), "slotOne");
  // A repeated key keeps its first place and the last value.
  auto dup = parseOk("oy1:ai1y1:bi2R0i3g").asRecord();
  EXPECT_EQ(dup->keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dup->get("a").asInt(), 3);
}

struct ErrorCase {
  std::string text;
  // Matched as a prefix, through rfind at position 0.
  const char* error;  // start of the message
};

TEST(UnserializerTest, Errors) {
  // Positions count from 0 over the whole text: in "oy1:ai1x" the x is at index 7, where a key or
  // g was expected. "Invalid object" covers a record cut off before its g or a key with no value.
  const std::vector<ErrorCase> cases = {
      {"", "Unexpected end"},
      {"garbage", "Invalid char g at position 0"},
      {"oy1:ai1x", "Invalid char x at position 7"},
      {"y5:abcd", "Invalid string length"},
      {"y4abcd", "Invalid string length"},
      {"y4", "Invalid string length"},
      {"y99999999999999999999999999:abc", "Invalid string length"},
      {"y-1:", "Invalid string length"},
      {"R0", "Invalid string reference"},
      {"oy1:aR1g", "Invalid string reference"},
      {"oy1:aR99999999999999999999g", "Invalid string reference"},
      {"oi1i2g", "Invalid object key"},
      {"onzg", "Invalid object key"},
      {"o", "Invalid object"},
      {"oy1:ai1", "Invalid object"},
      {"oy1:aog", "Invalid object"},
      {"oy1:a", "Invalid object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The parse runs a second time only to print the whole message when the prefix does not match.
    EXPECT_EQ(parseError(c.text).rfind(c.error, 0), 0u) << parseError(c.text);
  }
}

TEST(UnserializerTest, NestingIsBounded) {
  // `depth` records, each but the innermost holding the next under key "a".
  auto nested = [](std::size_t depth) {
    // For depth 3 this builds "oy1:aoR0o" followed by "ggg": three records, each inner one stored
    // under "a", which R0 repeats.
    std::string s = "oy1:a";
    for (std::size_t i = 2; i < depth; ++i) s += "oR0";
    return s + "o" + std::string(depth, 'g');
  };
  // Exactly MAX_DEPTH records parse and one more is refused, so the limit counts the outermost
  // record too.
  EXPECT_TRUE(Unserializer::parse(nested(Unserializer::MAX_DEPTH)).has_value());
  std::string error;
  EXPECT_FALSE(Unserializer::parse(nested(Unserializer::MAX_DEPTH + 1), &error).has_value());
  EXPECT_EQ(error, "Records nested too deeply");
  // Far deeper than any stack would take: refused, not a crash.
  EXPECT_FALSE(Unserializer::parse(std::string(1'000'000, 'o')).has_value());
}

TEST(UnserializerTest, ReferencesCannotBlowUpMemory) {
  // One 1 MiB text, then 200 keys whose values each refer back to it.
  std::string text = "oy1:ay1048576:" + std::string(1 << 20, 'a');
  for (int i = 0; i < 200; ++i) {
    const std::string key = "k" + std::to_string(i);
    // The length is taken from the key itself, since k10 to k199 are longer than k0.
    text += "y" + std::to_string(key.size()) + ":" + key + "R1";
  }
  text += "g";
  std::string error;
  EXPECT_FALSE(Unserializer::parse(text, &error).has_value());
  EXPECT_EQ(error, "Too much referenced text");
}

// --- Round trips of random records ---

// What a value reads back as after one write: small whole floats become integers, others keep 15 digits.
void expectReadBackAs(const Value& original, const Value& read, const std::string& where) {
  SCOPED_TRACE(where);
  switch (original.type()) {
    case Value::Type::Float: {
      const double d = original.asFloat();
      if (std::isnan(d)) {
        ASSERT_TRUE(read.isFloat());
        EXPECT_TRUE(std::isnan(read.asFloat()));
      } else if (d >= -1 && d <= 255 && d == std::trunc(d)) {
        ASSERT_TRUE(read.isInt());
        EXPECT_EQ(read.asInt(), static_cast<int32_t>(d));
      } else {
        ASSERT_TRUE(read.isFloat());
        char buf[64];
        auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15).ptr;
        *end = '\0';
        // strtod, like the reader, turns a 15-digit rounding of the largest double into infinity.
        const double expected = std::isinf(d) ? d : std::strtod(buf, nullptr);
        EXPECT_EQ(read.asFloat(), expected);
      }
      break;
    }
    case Value::Type::Record: {
      ASSERT_TRUE(read.isRecord());
      auto a = original.asRecord();
      auto b = read.asRecord();
      // Key order is compared too, since records keep the order of the file.
      ASSERT_EQ(a->keys(), b->keys());
      // The trace path grows with each key, as in "#5.dice.speed".
      for (const auto& key : a->keys()) expectReadBackAs(a->get(key), b->get(key), where + "." + key);
      break;
    }
    case Value::Type::Null:
      EXPECT_TRUE(read.isNull());
      break;
    case Value::Type::Bool:
      ASSERT_TRUE(read.isBool());
      EXPECT_EQ(read.asBool(), original.asBool());
      break;
    case Value::Type::Int:
      ASSERT_TRUE(read.isInt());
      EXPECT_EQ(read.asInt(), original.asInt());
      break;
    case Value::Type::String:
      ASSERT_TRUE(read.isString());
      EXPECT_EQ(read.asString(), original.asString());
      break;
  }
}

class RandomRecords {
 public:
  // The same seed gives the same records, so a failing round trip repeats.
  explicit RandomRecords(unsigned seed) : rng_(seed) {}

  Value record(int depth) {
    auto r = Record::make();
    const int n = pick(0, 6);
    // Each record holds 0 to 6 entries. While depth remains, one value in four is a record, so
    // record(4) nests at most five records deep.
    for (int i = 0; i < n; ++i) r->set(text(), depth > 0 && pick(0, 3) == 0 ? record(depth - 1) : scalar());
    return Value(r);
  }

 private:
  int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

  std::string text() {
    // A small pool makes repeats (back references) common.
    static const char* POOL[] = {"dice", "speed", "my key", "", "\xC3\xA9t\xC3\xA9", "a%20b", "R0"};
    if (pick(0, 1) == 0) return POOL[pick(0, 6)];
    std::string s;
    // Up to 12 arbitrary bytes, so every byte value, percent signs, colons and zero bytes among
    // them, goes through the writer's escaping.
    for (int i = pick(0, 12); i > 0; --i) s += static_cast<char>(pick(0, 255));
    return s;
  }

  Value scalar() {
    // Values 0 to 7 choose a scalar kind and 8 falls through to a text.
    switch (pick(0, 8)) {
      case 0:
        return Value();
      case 1:
        return Value(pick(0, 1) == 1);
      case 2:
        // The range crosses both ends of the -1 to 255 band on purpose.
        return Value(pick(-3, 300));
      case 3:
        return Value(static_cast<int32_t>(rng_()));
      case 4:
        // Whole-number floats in -3 to 300 take both branches of the read-back rule.
        return Value(static_cast<double>(pick(-3, 300)));
      case 5:
        return Value(std::uniform_real_distribution<double>(-1e6, 1e6)(rng_));
      case 6: {
        // The largest double comes back as infinity after 15-digit rounding, and -0.0 comes back
        // as Int 0; see expectReadBackAs.
        static const double SPECIAL[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::denorm_min(),
                                         -0.0,
                                         1e21,
                                         0.1};
        return Value(SPECIAL[pick(0, 7)]);
      }
      default:
        return Value(text());
    }
  }

  std::mt19937 rng_;
};

TEST(UnserializerTest, RandomRecordsReadBackAsWritten) {
  RandomRecords gen(20240611);
  for (int i = 0; i < 300; ++i) {
    const Value original = gen.record(4);
    const auto text = Serializer::serialize(original);
    ASSERT_TRUE(text.has_value());
    std::string error;
    const auto read = Unserializer::parse(*text, &error);
    ASSERT_TRUE(read.has_value()) << error << " in " << *text;
    expectReadBackAs(original, *read, "#" + std::to_string(i));
    // Stops at the first record that fails so the output shows only that one.
    if (HasFailure()) return;
  }
}

}  // namespace
