/*
 * Forwards printf-style messages to SDL's application log category at info, warn or error
 * priority. Each entry point packs its variable arguments into a va_list for the one shared
 * helper.
 */
#include "engine/log.hpp"

#include <SDL.h>

#include <cstdarg>

namespace engine {

namespace {
// Receives an open va_list; the caller starts and ends it around this single use.
void message(SDL_LogPriority priority, const char* format, va_list args) {
  SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, priority, format, args);
}
}  // namespace

void Log::info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  message(SDL_LOG_PRIORITY_INFO, format, args);
  va_end(args);
}

void Log::warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  message(SDL_LOG_PRIORITY_WARN, format, args);
  va_end(args);
}

void Log::error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  message(SDL_LOG_PRIORITY_ERROR, format, args);
  va_end(args);
}

}  // namespace engine
