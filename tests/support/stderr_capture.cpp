/*
 * Redirects descriptor 2 into an unlinked temporary file while the object lives and restores it in
 * the destructor; text reads the file back.
 */
#include "support/stderr_capture.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

StderrCapture::StderrCapture() {
  std::string name = (std::filesystem::temp_directory_path() / "pobi-stderr-XXXXXX").string();
  file_ = mkstemp(name.data());
  if (file_ < 0) return;
  unlink(name.c_str());
  // Flushes first so output buffered earlier still reaches the real stderr.
  std::fflush(stderr);
  saved_ = dup(2);
  dup2(file_, 2);
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    dup2(saved_, 2);
    close(saved_);
  }
  if (file_ >= 0) close(file_);
}

std::string StderrCapture::text() const {
  std::fflush(stderr);
  std::string out;
  if (file_ < 0) return out;
  char buffer[4096];
  for (off_t at = 0;;) {
    // pread leaves the file offset shared with descriptor 2 untouched, so later writes keep
    // appending.
    const ssize_t n = pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}
