#pragma once

namespace engine {

// An ease maps linear progress t in [0, 1] to eased progress; every ease here gives exactly 0 at
// t = 0 and exactly 1 at t = 1 (elastic and back ones overshoot in between).
using EaseFunction = double (*)(double);

// The game's easing curves, as plain functions so they can sit in an EaseFunction.
class Ease {
 public:
  Ease() = delete;

  static double linear(double t);
  static double quadIn(double t);
  static double quadOut(double t);
  static double quadInOut(double t);
  static double cubicIn(double t);
  static double cubicOut(double t);
  static double sineIn(double t);
  static double sineOut(double t);
  static double sineInOut(double t);
  static double bounceIn(double t);
  static double bounceOut(double t);
  // Amplitude 1, period 0.4.
  static double elasticOut(double t);
  static double backOut(double t);
  static double expoOut(double t);
};

}  // namespace engine
