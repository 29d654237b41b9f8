/*
 * Checks the text that Serializer::serialize gives: a short token for each kind of value, records
 * opened by o and closed by g with each key before its value, and texts that repeat written as R
 * plus the index of their first appearance. It also checks that a fresh saved record matches
 * NEW_GAME_FILE from the shared save support, and that the serializer returns no value at all for
 * a cycle or for nesting deeper than MAX_DEPTH.
 */
#include "engine/serializer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/record.hpp"
#include "engine/save_test_support.hpp"
#include "shell/game.hpp"

using engine::Record;
using engine::Serializer;
using engine::Value;

namespace {

// Records a failure when the serializer returns nothing. The "<failed>" fallback then makes the
// caller's comparison fail with readable text, so an empty optional is never dereferenced.
std::string write(const Value& v) {
  auto text = Serializer::serialize(v);
  EXPECT_TRUE(text.has_value());
  return text.value_or("<failed>");
}

struct TokenCase {
  const char* name;
  Value value;
  const char* text;
};

TEST(SerializerTest, Tokens) {
  const double inf = std::numeric_limits<double>::infinity();
  // Texts are written as y, their length after escaping, a colon and the escaped bytes. For
  // example, "my key" has 6 bytes, but the space becomes %20, so it is written as y8. Whole floats
  // outside -1..255, such as 256 and -2, keep the d form.
  const std::vector<TokenCase> cases = {
      {"null", Value(), "n"},
      {"true", Value(true), "t"},
      {"false", Value(false), "f"},
      {"int 0", Value(0), "z"},
      {"int 2", Value(2), "i2"},
      {"int -1", Value(-1), "i-1"},
      {"int 300", Value(300), "i300"},
      {"int min", Value(std::numeric_limits<int32_t>::min()), "i-2147483648"},
      // Whole floats from -1 to 255 take the integer form.
      {"float 0", Value(0.0), "z"},
      {"float -0", Value(-0.0), "z"},
      {"float 1", Value(1.0), "i1"},
      {"float -1", Value(-1.0), "i-1"},
      {"float 255", Value(255.0), "i255"},
      {"float 256", Value(256.0), "d256"},
      {"float 300", Value(300.0), "d300"},
      {"float -2", Value(-2.0), "d-2"},
      {"float 1.5", Value(1.5), "d1.5"},
      {"float 0.1", Value(0.1), "d0.1"},
      {"float 0.1+0.2", Value(0.1 + 0.2), "d0.3"},
      {"float 1e21", Value(1e21), "d1e+21"},
      {"float 1e-7", Value(1e-7), "d1e-07"},
      {"float 254.5", Value(254.5), "d254.5"},
      {"nan", Value(std::numeric_limits<double>::quiet_NaN()), "k"},
      {"inf", Value(inf), "p"},
      {"-inf", Value(-inf), "m"},
      {"text", Value("dice"), "y4:dice"},
      {"empty text", Value(""), "y0:"},
      {"space", Value("my key"), "y8:my%20key"},
      {"kept punctuation", Value("!'()*-._"), "y8:!'()*-._"},
      {"escaped punctuation", Value("a+b/c%"), "y12:a%2Bb%2Fc%25"},
      {"utf-8", Value("\xC3\xA9"), "y6:%C3%A9"},
      {"nul byte", Value(std::string("\0", 1)), "y3:%00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write(c.value), c.text);
  }
}

TEST(SerializerTest, RepeatedTextsBecomeReferencesInFirstSeenOrder) {
  // Keys and text values share one reference table. So in b, the key x is written as R1, and the
  // value "first" (the top record's first key) is written as R0.
  auto a = Record::make();
  a->set("x", Value("y"));
  a->set("y", Value("x"));
  auto top = Record::make();
  top->set("first", Value(a));
  auto b = Record::make();
  b->set("x", Value("first"));
  top->set("second", Value(b));
  // Texts in order: first(0) x(1) y(2) second(3).
  EXPECT_EQ(write(Value(top)), "oy5:firstoy1:xy1:yR2R1gy6:secondoR1R0gg");
}

TEST(SerializerTest, NewSavedRecordMatchesTheKnownFile) {
  auto top = Record::make();
  top->set("slotOne", Value(Game::newRecord()));
  const std::string text = write(Value(top));
  EXPECT_EQ(text, NEW_GAME_FILE);
  EXPECT_EQ(text.size(), 141u);

  // The hub's increment leaves a float 1.0, still written as an integer.
  auto saved = top->get("slotOne").asRecord();
  // attempts starts as z (zero). Adding 1 through toFloat stores a double 1.0, which is in the
  // whole-number range and so is written i1. That is one byte longer than z, which is why the size
  // goes from 141 to 142.
  saved->set("attempts", Value(saved->get("attempts").toFloat() + 1));
  const std::string after = write(Value(top));
  EXPECT_EQ(after.size(), 142u);
  EXPECT_NE(after.find("y8:attemptsi1y5:lives"), std::string::npos) << after;
}

TEST(SerializerTest, RefusesCyclesAndTooDeepNesting) {
  auto loop = Record::make();
  loop->set("self", Value(loop));
  EXPECT_FALSE(Serializer::serialize(Value(loop)).has_value());
  loop->remove("self");  // break the cycle so the record can be freed

  // Builds a chain of depth records, each holding the next under key a. MAX_DEPTH levels must pass
  // and one level more must fail, which places the limit exactly at MAX_DEPTH.
  auto makeChain = [](std::size_t depth) {
    auto top = Record::make();
    auto at = top;
    for (std::size_t i = 1; i < depth; ++i) {
      auto next = Record::make();
      at->set("a", Value(next));
      at = next;
    }
    return top;
  };
  EXPECT_TRUE(Serializer::serialize(Value(makeChain(Serializer::MAX_DEPTH))).has_value());
  EXPECT_FALSE(Serializer::serialize(Value(makeChain(Serializer::MAX_DEPTH + 1))).has_value());
}

}  // namespace
