#pragma once

namespace chat {

// What the action input does next in a running talk.
enum class NextAction {
  // The line is still typing: complete it at once.
  SKIP = 0,
  // The line is fully shown: start the next one.
  PROGRESS = 1,
  // The talk has ended: nothing.
  NONE = 2,
};

}  // namespace chat
