#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

// The one way game files are opened: only a regular file of bounded size, so that a device, a pipe, a
// folder or a giant in an asset's place is refused at once instead of read forever.
class BoundedFile {
 public:
  // An open descriptor (the caller closes it) of a regular file of at most `limit` bytes; -1 otherwise,
  // with the reason in `problem` when the file is there but refused. Never blocks on a pipe.
  static int open(const std::string& path, std::uint64_t limit, std::string* problem);
  // The whole file, on the same terms. Touches nothing shared, so loader threads use it too.
  static std::optional<std::vector<std::uint8_t>> read(const std::string& path, std::uint64_t limit,
                                                       std::string* problem);
  // A stream over the checked file (a BoundedStream), for readers that go on reading it while in use
  // (music, fonts); null where open() gives -1. It never hands out more than `limit` bytes either.
  // Closing the stream closes the file.
  static SDL_RWops* stream(const std::string& path, std::uint64_t limit, std::string* problem);
};

}  // namespace engine
