/*
 * Tests Record, a map from text keys to Values, and the number reads of Value. Keys set after
 * construction are listed before the keys the record was built with, in the order they were added.
 * A key that is removed and set again counts as an added key. A key set to null is still present,
 * while get on an absent key also reads as null. Records inside a Value are shared, so changing
 * one is seen through every Value that holds it.
 */
#include "engine/record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using engine::Record;
using engine::Value;

namespace {

using Keys = std::vector<std::string>;

TEST(RecordTest, AddedKeysComeBeforeTheKeysItWasMadeWith) {
  Record r{{"speed", Value(1.0)}, {"dice", Value(0)}, {"version", Value(2)}};
  EXPECT_EQ(r.keys(), (Keys{"speed", "dice", "version"}));

  r.set("ringGiven", Value(false));
  r.set("extra", Value(1));
  r.set("dice", Value(5.0));  // an existing key keeps its place
  EXPECT_EQ(r.keys(), (Keys{"ringGiven", "extra", "speed", "dice", "version"}));
  EXPECT_EQ(r.size(), 5u);
  EXPECT_DOUBLE_EQ(r.get("dice").asFloat(), 5.0);
}

TEST(RecordTest, RemovedKeyComesBackAsAnAddedKey) {
  Record r{{"a", Value(1)}, {"b", Value(2)}};
  EXPECT_TRUE(r.remove("a"));
  EXPECT_FALSE(r.remove("a"));
  EXPECT_FALSE(r.has("a"));
  r.set("a", Value(3));
  // Re-adding "a" makes it an added key, so it comes before "b", which the record was built with.
  EXPECT_EQ(r.keys(), (Keys{"a", "b"}));
  r.remove("b");
  r.set("b", Value(4));
  // "b" is now added after "a", so both are added keys and keep the order they were set in.
  EXPECT_EQ(r.keys(), (Keys{"a", "b"}));
  EXPECT_EQ(r.get("b").asInt(), 4);
}

TEST(RecordTest, AbsentKeyDiffersFromNull) {
  Record r;
  r.set("ringGiven", Value());
  EXPECT_TRUE(r.has("ringGiven"));
  EXPECT_TRUE(r.get("ringGiven").isNull());
  EXPECT_FALSE(r.has("ring"));
  // get on an absent key returns a null Value instead of failing; has is the only way to tell the
  // two apart.
  EXPECT_TRUE(r.get("ring").isNull());
  EXPECT_EQ(r.keys(), (Keys{"ringGiven"}));
}

TEST(RecordTest, RecordsAreSharedByReference) {
  auto inner = Record::make({{"dice", Value(1)}});
  auto outer = Record::make();
  outer->set("slotOne", Value(inner));
  inner->set("dice", Value(9));
  EXPECT_EQ(outer->get("slotOne").asRecord(), inner);
  EXPECT_EQ(outer->get("slotOne").asRecord()->get("dice").asInt(), 9);
  // An empty record pointer makes a null Value, not a record.
  EXPECT_TRUE(Value(std::shared_ptr<Record>()).isNull());
}

TEST(ValueTest, StringLiteralIsAText) {
  EXPECT_TRUE(Value("ring").isString());
  EXPECT_EQ(Value("ring").asString(), "ring");
}

struct NumberReadCase {
  const char* name;
  Value value;
  double asFloat;
  int32_t asInt;
  bool asBool;
  bool isZero;
};

TEST(ValueTest, NumberReads) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<NumberReadCase> cases = {
      {"null", Value(), 0, 0, false, false},
      {"true", Value(true), 1, 1, true, false},
      {"false", Value(false), 0, 0, false, false},
      {"int 0", Value(0), 0, 0, false, true},
      {"int -3", Value(-3), -3, -3, true, false},
      {"float 0", Value(0.0), 0, 0, false, true},
      {"float -0", Value(-0.0), 0, 0, false, true},
      {"float 2.9", Value(2.9), 2.9, 2, true, false},
      {"float -2.9", Value(-2.9), -2.9, -2, true, false},
      {"float 1e12", Value(1e12), 1e12, std::numeric_limits<int32_t>::max(), true, false},
      {"text", Value("12"), 0, 0, false, false},
      {"empty text", Value(""), 0, 0, false, false},
      {"record", Value(Record::make()), 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.value.toFloat(), c.asFloat);
    EXPECT_EQ(c.value.toInt(), c.asInt);
    EXPECT_EQ(c.value.toBool(), c.asBool);
    EXPECT_EQ(c.value.equalsZero(), c.isZero);
  }
  EXPECT_TRUE(std::isnan(Value(nan).toFloat()));
  EXPECT_EQ(Value(nan).toInt(), 0);
  EXPECT_FALSE(Value(nan).toBool());
  // NaN reads as 0 and false but is not counted as zero.
  EXPECT_FALSE(Value(nan).equalsZero());
}

TEST(ValueTest, IncrementThroughFloatReadGivesFloat) {
  Record r{{"dice", Value(0)}};
  // toFloat turns the int 0 into 0.0, so adding 1 makes a double and the key becomes a float, not
  // an int. A missing key reads as 0.0 the same way, so it comes out as 1.0.
  r.set("dice", Value(r.get("dice").toFloat() + 1));
  r.set("missing", Value(r.get("missing").toFloat() + 1));
  EXPECT_TRUE(r.get("dice").isFloat());
  EXPECT_DOUBLE_EQ(r.get("dice").asFloat(), 1.0);
  EXPECT_DOUBLE_EQ(r.get("missing").asFloat(), 1.0);
}

}  // namespace
