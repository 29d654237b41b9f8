#pragma once

#include <cstdint>

struct SDL_RWops;

namespace engine {

// A read-only SDL stream over a file descriptor that never hands out more than `limit` bytes, however
// the file grows while open, so a stream agrees with BoundedFile::read on what the file holds. A reading
// allowance can cap the bytes a reader takes in all, for decoders that may search a damaged file on and
// on: once it is spent, reads give nothing and an error.
class BoundedStream {
 public:
  // Takes the descriptor (closed with the stream, or here when no stream can be made); null on failure.
  static SDL_RWops* make(int fd, std::uint64_t limit);
  // From now on the stream hands out at most `bytes` more; NO_ALLOWANCE lifts the cap.
  static void setReadingAllowance(SDL_RWops* stream, std::uint64_t bytes);
  // True once a read was cut short because the allowance was spent.
  static bool allowanceSpent(const SDL_RWops* stream);

  static constexpr std::uint64_t NO_ALLOWANCE = UINT64_MAX;
};

}  // namespace engine
