/*
 * Maps a speaker to a name label and an outline colour through a table indexed by the character's
 * enum value. No speaker, or an index outside the table, gets the empty label and white.
 */
#include "chat/character.hpp"

namespace chat {

namespace {

struct Row {
  const char* label;
  engine::Color colour;
};

// In index order.
constexpr Row ROWS[] = {
    {"- Pobi -", 0xFFAA140B},   {"- Shoon -", 0xFF6A4C45}, {"- Lirrel -", 0xFF36624A},
    {"- Tavren -", 0xFF101E61}, {"- Velka -", 0xFF6F005D},
};
constexpr Row NOBODY = {"", 0xFFFFFFFF};

const Row& rowOf(Speaker who) {
  if (!who) return NOBODY;
  const int i = characterIndex(*who);
  return i >= 0 && i < static_cast<int>(std::size(ROWS)) ? ROWS[i] : NOBODY;
}

}  // namespace

int characterIndex(Character character) {
  return static_cast<int>(character);
}

std::string characterLabel(Speaker who) {
  return rowOf(who).label;
}

engine::Color characterColour(Speaker who) {
  return rowOf(who).colour;
}

}  // namespace chat
