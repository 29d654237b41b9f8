#pragma once

#include <string>
#include <vector>

#include "engine/sub_state.hpp"
#include "engine/types.hpp"

namespace engine {
class Text;
}
class Button;
class ControllerMenuOverlay;

// A still page of credits over the pause overlay; Back returns to it.
class CreditsSubState : public engine::SubState {
 public:
  // The rows' text size, and the unit of the gaps between them.
  static constexpr int TEXT_SIZE = 42;
  static constexpr int HEADING_SIZE = 72;
  static constexpr engine::Color BG_COLOR = 0xD0000000;
  static constexpr double MARGIN = 32;

  CreditsSubState();

  void create() override;
  // One left-aligned row, gap x TEXT_SIZE pixels below the previous one.
  void addRow(const std::string& text, double gap = 0);

  // Where the next row's gap starts.
  double rowAcc = 0;

  engine::Text* heading = nullptr;
  std::vector<engine::Text*> rows;
  Button* backButton = nullptr;
  ControllerMenuOverlay* menu = nullptr;
};
