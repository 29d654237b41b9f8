#pragma once

namespace engine {

// Every message the game writes for the person running it goes through here and reaches stderr. SDL hides
// all but critical messages in most of its log categories, so these all use the one it shows by default.
class Log {
 public:
  // Reports asked for by the person running the game (a frame-rate report), and steps that went on.
  static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace engine
