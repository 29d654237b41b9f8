/*
 * Checks the easing curves in Ease, each taking a progress t from 0 to 1 and returning the eased
 * fraction. Every curve must hit 0 and 1 exactly at the ends. Hand-worked points must match within
 * 1e-9. bounceIn must be bounceOut turned about. ALL_EASES gives each curve a name so that a
 * failing one can be told apart in the trace.
 */
#include "engine/ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::EaseFunction;

// Pairs a curve with a printable name, since the function alone says nothing in a failure message.
struct NamedEase {
  const char* name;
  EaseFunction ease;
};

// Every curve the tests cover; the exact-ends test runs over all of them.
const std::vector<NamedEase> ALL_EASES = {
    {"linear", Ease::linear},       {"quadIn", Ease::quadIn},       {"quadOut", Ease::quadOut},
    {"quadInOut", Ease::quadInOut}, {"cubicIn", Ease::cubicIn},     {"cubicOut", Ease::cubicOut},
    {"sineIn", Ease::sineIn},       {"sineOut", Ease::sineOut},     {"sineInOut", Ease::sineInOut},
    {"bounceIn", Ease::bounceIn},   {"bounceOut", Ease::bounceOut}, {"elasticOut", Ease::elasticOut},
    {"backOut", Ease::backOut},     {"expoOut", Ease::expoOut},
};

// A tween's end value is only exact if the ease lands exactly on 0 and 1.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (const NamedEase& e : ALL_EASES) {
    SCOPED_TRACE(e.name);
    // Compared with EXPECT_EQ rather than a tolerance, because the ends must be exact.
    EXPECT_EQ(e.ease(0.0), 0.0);
    EXPECT_EQ(e.ease(1.0), 1.0);
  }
}

TEST(EaseTest, KnownValues) {
  const double halfSqrt2 = std::sqrt(2.0) / 2.0;
  struct Case {
    const char* name;
    EaseFunction ease;
    double t;
    double expected;
  };
  // The values fit 2t² for quadInOut's first half (2 × 0.25² = 0.125) and its mirror for the
  // second (1 − 2 × 0.25² = 0.875), and 1 − 2^(−10t) for expoOut (0.1 gives 0.5, 0.5 gives
  // 0.96875).
  const std::vector<Case> cases = {
      {"quadIn", Ease::quadIn, 0.5, 0.25},
      {"quadIn", Ease::quadIn, 0.1, 0.01},
      {"quadOut", Ease::quadOut, 0.5, 0.75},
      {"quadOut", Ease::quadOut, 0.1, 0.19},
      {"quadInOut", Ease::quadInOut, 0.25, 0.125},
      {"quadInOut", Ease::quadInOut, 0.5, 0.5},
      {"quadInOut", Ease::quadInOut, 0.75, 0.875},
      {"cubicIn", Ease::cubicIn, 0.5, 0.125},
      {"cubicOut", Ease::cubicOut, 0.5, 0.875},
      {"sineIn", Ease::sineIn, 0.5, 1.0 - halfSqrt2},
      {"sineOut", Ease::sineOut, 0.5, halfSqrt2},
      {"sineInOut", Ease::sineInOut, 0.5, 0.5},
      // The bounce touches 1 at each landing and dips between them.
      {"bounceOut", Ease::bounceOut, 1.0 / 2.75, 1.0},
      {"bounceOut", Ease::bounceOut, 2.0 / 2.75, 1.0},
      {"bounceOut", Ease::bounceOut, 2.5 / 2.75, 1.0},
      {"bounceOut", Ease::bounceOut, 0.5, 0.765625},
      {"bounceOut", Ease::bounceOut, 0.25, 0.47265625},
      {"bounceIn", Ease::bounceIn, 0.5, 0.234375},
      {"bounceIn", Ease::bounceIn, 0.75, 0.52734375},
      // Period 0.4 and amplitude 1: crosses 1 every 0.2 from t = 0.1, peaks half-way between.
      {"elasticOut", Ease::elasticOut, 0.05, 0.5},
      {"elasticOut", Ease::elasticOut, 0.1, 1.0},
      {"elasticOut", Ease::elasticOut, 0.2, 1.25},
      {"elasticOut", Ease::elasticOut, 0.3, 1.0},
      {"elasticOut", Ease::elasticOut, 0.4, 1.0 - 1.0 / 16.0},
      {"backOut", Ease::backOut, 0.5, 1.0876975},
      {"expoOut", Ease::expoOut, 0.1, 0.5},
      {"expoOut", Ease::expoOut, 0.5, 0.96875},
  };
  for (const Case& c : cases) {
    // Naming the curve and t in the trace lets a miss point at one curve and one point.
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
    EXPECT_NEAR(c.ease(c.t), c.expected, 1e-9);
  }
}

// Checks bounceIn(t) = 1 − bounceOut(1 − t) in steps of 0.05, as the listed pairs do: bounceIn at
// 0.75 is 1 − bounceOut(0.25) = 1 − 0.47265625 = 0.52734375.
TEST(EaseTest, BounceInMirrorsBounceOut) {
  for (double t = 0.0; t <= 1.0; t += 0.05) {
    EXPECT_NEAR(Ease::bounceIn(t), 1.0 - Ease::bounceOut(1.0 - t), 1e-12) << t;
  }
}

}  // namespace
