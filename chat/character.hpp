#pragma once

#include <optional>
#include <string>

#include "engine/types.hpp"

namespace chat {

// The characters who can speak in a talk. A line without a speaker holds no value (std::nullopt).
enum class Character { POBI = 0, SHOON = 1, LIRREL = 2, TAVREN = 3, VELKA = 4 };

// A speaker, or none.
using Speaker = std::optional<Character>;

// The whole-number index of a character.
int characterIndex(Character character);
// "- Pobi -" and so on; the empty text for no speaker.
std::string characterLabel(Speaker who);
// The outline colour of the speaker's lines (ARGB); white for no speaker.
engine::Color characterColour(Speaker who);

}  // namespace chat
