#pragma once

#include <string>

// Sends everything written to file descriptor 2 into a temporary file while it lives, so a test sees what
// the person running the game would see on stderr (SDL's log writes there too).
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written so far.
  std::string text() const;

 private:
  int saved_ = -1;
  int file_ = -1;
};
