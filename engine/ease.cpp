/*
 * Fourteen easing curves, each a pure function of t, used through EaseFunction pointers. The
 * polynomial ones hit 0 and 1 exactly by their arithmetic. The trigonometric, exponential, bounce
 * and back ones return t unchanged at the two ends.
 */
#include "engine/ease.hpp"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr double PI = std::numbers::pi;
}

double Ease::linear(double t) {
  return t;
}

double Ease::quadIn(double t) {
  return t * t;
}

double Ease::quadOut(double t) {
  return 1.0 - (1.0 - t) * (1.0 - t);
}

double Ease::quadInOut(double t) {
  // At t = 0.75, u = 0.5 and the result is 1 - 0.25 / 2 = 0.875; both halves give 0.5 at t = 0.5.
  if (t < 0.5) return 2.0 * t * t;
  const double u = -2.0 * t + 2.0;
  return 1.0 - u * u / 2.0;
}

double Ease::cubicIn(double t) {
  return t * t * t;
}

double Ease::cubicOut(double t) {
  const double u = 1.0 - t;
  return 1.0 - u * u * u;
}

// The trigonometric and exponential curves pin their ends: cos(pi / 2) and friends are not exact in
// floating point, and a finished tween must land on its end value.
double Ease::sineIn(double t) {
  if (t == 0.0 || t == 1.0) return t;
  return 1.0 - std::cos(t * PI / 2.0);
}

double Ease::sineOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  return std::sin(t * PI / 2.0);
}

double Ease::sineInOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  return -(std::cos(PI * t) - 1.0) / 2.0;
}

double Ease::bounceOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  constexpr double N = 7.5625;
  constexpr double D = 2.75;
  // The pieces meet: at t = 1 / D the first gives 7.5625 / 7.5625 = 1, and the second starts there
  // at 0.25 + 0.75 = 1.
  if (t < 1.0 / D) return N * t * t;
  if (t < 2.0 / D) {
    t -= 1.5 / D;
    return N * t * t + 0.75;
  }
  if (t < 2.5 / D) {
    t -= 2.25 / D;
    return N * t * t + 0.9375;
  }
  t -= 2.625 / D;
  return N * t * t + 0.984375;
}

double Ease::bounceIn(double t) {
  // The mirror of bounceOut, so its pinned ends carry over: t = 0 gives 1 - 1 = 0.
  return 1.0 - bounceOut(1.0 - t);
}

double Ease::elasticOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  constexpr double PERIOD = 0.4;
  // With amplitude 1 the phase shift is a quarter period.
  constexpr double SHIFT = PERIOD / 4.0;
  return std::pow(2.0, -10.0 * t) * std::sin((t - SHIFT) * (2.0 * PI) / PERIOD) + 1.0;
}

double Ease::backOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  constexpr double C1 = 1.70158;
  constexpr double C3 = C1 + 1.0;
  const double u = t - 1.0;
  return 1.0 + C3 * u * u * u + C1 * u * u;
}

double Ease::expoOut(double t) {
  // Only t = 1 needs pinning: at t = 0, pow gives exactly 1, so the result is exactly 0.
  if (t == 1.0) return 1.0;
  return 1.0 - std::pow(2.0, -10.0 * t);
}

}  // namespace engine
