#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chat/character.hpp"

namespace chat {

// One line of a talk: who says it, what they say, and what happens as it starts.
struct TalkLine {
  // No value: a line without a speaker (empty label, white outline).
  Speaker who;
  std::string what;
  // No value: nothing happens. In a portrait talk a picture path pops that picture up and the empty text
  // pops it away; in the opening scene it is a scene cue.
  std::optional<std::string> show = std::nullopt;
};

// A talk, shown from the first line to the last. Built anew every time a talk opens.
using Talk = std::vector<TalkLine>;

}  // namespace chat
