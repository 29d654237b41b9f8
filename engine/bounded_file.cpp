#include "engine/bounded_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/bounded_stream.hpp"

namespace engine {

int BoundedFile::open(const std::string& path, std::uint64_t limit, std::string* problem) {
  // Non-blocking, so that a pipe in a file's place cannot stall the opening.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;  // errno tells why
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (problem) *problem = "Not a file, not loaded: ";
  } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
    if (problem) *problem = "Too large to be an asset, not loaded: ";
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

std::optional<std::vector<std::uint8_t>> BoundedFile::read(const std::string& path, std::uint64_t limit,
                                                           std::string* problem) {
  const int fd = open(path, limit, problem);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::vector<std::uint8_t>> bytes;
  if (::fstat(fd, &st) == 0) {
    // Bounded again: the file may have grown since it was opened.
    bytes.emplace(static_cast<std::size_t>(std::min(static_cast<std::uint64_t>(st.st_size), limit)));
    std::size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // A file that shrank while read is read as far as it goes.
    bytes->resize(done);
  }
  ::close(fd);
  return bytes;
}

SDL_RWops* BoundedFile::stream(const std::string& path, std::uint64_t limit, std::string* problem) {
  const int fd = open(path, limit, problem);
  return fd < 0 ? nullptr : BoundedStream::make(fd, limit);
}

}  // namespace engine
