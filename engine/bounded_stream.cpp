/*
 * Wraps an already opened descriptor in a read-only SDL_RWops whose callbacks share one State,
 * hung off hidden.unknown.data1 by make() and freed by streamClose. Reads go through pread at the
 * stream's own position, so seeking only moves that number and never the descriptor's offset. The
 * size comes from fstat on each call, clamped to the limit, and an optional allowance counts down
 * the bytes handed out until reads stop.
 */
#include "engine/bounded_stream.hpp"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Marks streams of ours, so the allowance calls leave any other stream alone.
constexpr Uint32 STREAM_TYPE = 0x706F6269;

// Per-stream state: the allowance starts uncapped, and spent records that a read was cut short by
// it.
struct State {
  int fd = -1;
  std::uint64_t limit = 0;
  std::uint64_t position = 0;
  std::uint64_t allowance = BoundedStream::NO_ALLOWANCE;
  bool spent = false;
};

State* stateOf(const SDL_RWops* rw) {
  if (!rw || rw->type != STREAM_TYPE) return nullptr;
  return static_cast<State*>(rw->hidden.unknown.data1);
}

// What the stream holds now: the file as far as it goes, never past the limit.
Sint64 streamSize(SDL_RWops* rw) {
  const State* s = stateOf(rw);
  struct stat st {};
  if (::fstat(s->fd, &st) != 0) return SDL_SetError("%s", std::strerror(errno));
  return static_cast<Sint64>(std::min(static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)), s->limit));
}

Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  State* s = stateOf(rw);
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) {
    base = static_cast<Sint64>(s->position);
  } else if (whence == RW_SEEK_END) {
    base = streamSize(rw);
    if (base < 0) return -1;
  } else if (whence != RW_SEEK_SET) {
    return SDL_SetError("Unknown seek origin");
  }
  // Refuses a result below zero and a sum past INT64_MAX; a position beyond the end is kept, and
  // reads from there give nothing.
  if (offset < -base || (offset > 0 && base > INT64_MAX - offset)) return SDL_SetError("Seek out of range");
  s->position = static_cast<std::uint64_t>(base + offset);
  return base + offset;
}

size_t streamRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
  State* s = stateOf(rw);
  if (size == 0 || count == 0 || s->position >= s->limit) return 0;
  // Capping count at SIZE_MAX / size keeps the byte count from overflowing. With size 4, count 10,
  // limit 100 and position 90, want is 40, then 10, and 2 whole items are reported, though all 10
  // bytes are taken and the position moves by 10.
  std::uint64_t want = std::min<std::uint64_t>(count, SIZE_MAX / size) * size;
  want = std::min(want, s->limit - s->position);
  if (want > s->allowance) {
    s->spent = true;
    want = s->allowance;
    if (want == 0) {
      // errno too: stdio-minded readers (the music decoder) take an empty read without it as the end of
      // the file, and some go on seeking and reading for ever.
      errno = EIO;
      SDL_SetError("Reading allowance spent");
      return 0;
    }
  }
  auto* out = static_cast<unsigned char*>(buffer);
  std::uint64_t done = 0;
  while (done < want) {
    const ssize_t n = ::pread(s->fd, out + done, want - done, static_cast<off_t>(s->position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SDL_SetError("%s", std::strerror(errno));
    if (n <= 0) break;
    done += static_cast<std::uint64_t>(n);
  }
  s->position += done;
  // The uncapped value is never decremented, so it stays the marker.
  if (s->allowance != BoundedStream::NO_ALLOWANCE) s->allowance -= done;
  return static_cast<size_t>(done / size);
}

size_t streamWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("The stream is read-only");
  return 0;
}

int streamClose(SDL_RWops* rw) {
  std::unique_ptr<State> s(stateOf(rw));
  ::close(s->fd);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_RWops* BoundedStream::make(int fd, std::uint64_t limit) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    ::close(fd);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->fd = fd;
  state->limit = limit;
  rw->size = streamSize;
  rw->seek = streamSeek;
  rw->read = streamRead;
  rw->write = streamWrite;
  rw->close = streamClose;
  rw->type = STREAM_TYPE;
  rw->hidden.unknown.data1 = state.release();  // freed by streamClose
  return rw;
}

void BoundedStream::setReadingAllowance(SDL_RWops* stream, std::uint64_t bytes) {
  if (State* s = stateOf(stream)) {
    s->allowance = bytes;
    // Setting a new allowance also forgets an earlier cut.
    s->spent = false;
  }
}

bool BoundedStream::allowanceSpent(const SDL_RWops* stream) {
  const State* s = stateOf(stream);
  return s && s->spent;
}

}  // namespace engine
