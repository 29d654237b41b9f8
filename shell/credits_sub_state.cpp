/*
 * Builds a credits page fixed to the screen on a 1920x1080 layout: a centred heading, left-aligned
 * rows stacked downward from 20% of the height, and a Back button at the bottom centre that closes
 * the sub-state. The button is also wrapped in a controller overlay, so it can be pressed with
 * keys or a pad.
 */
#include "shell/credits_sub_state.hpp"

#include <memory>

#include "engine/text.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"

namespace {

constexpr double W = 1920;
constexpr double H = 1080;

struct Row {
  const char* text;
  double gap;
};

constexpr Row ROWS[] = {
    {"Game by Brannock Ormund", 0},
    {"Featuring Kestrin Pobira", 2},
    {"Music (cave) by Tundlewick Studios", 2},
    {"'Plain Loafer' by Orwin Castell (orwincastell.example)", 1},
    {"Built with SDL2, SDL_image, SDL_mixer, SDL_ttf and PCRE2\nFonts: Quicksand and Symbola", 1},
};

}  // namespace

CreditsSubState::CreditsSubState() : engine::SubState(BG_COLOR) {}

void CreditsSubState::addRow(const std::string& text, double gap) {
  auto* row = make<engine::Text>(0, 0, 0, text, TEXT_SIZE);
  row->scrollFactor = {0, 0};
  row->x = W * 0.1;
  // With rowAcc at 216, a row with gap 0 sits at y 216; the next row with gap 2 sits 84 px below
  // the first row's bottom.
  rowAcc += gap * TEXT_SIZE;
  row->y = rowAcc;
  rowAcc += row->height;
  rows.push_back(row);
}

void CreditsSubState::create() {
  engine::SubState::create();

  heading = make<engine::Text>(0, 0, 0, "Credits", HEADING_SIZE);
  heading->scrollFactor = {0, 0};
  heading->x = W * 0.5 - heading->width * 0.5;
  // The heading's top sits 0.8 of its own height below the top edge.
  heading->y = 0.8 * heading->height;

  rowAcc = H * 0.2;
  // Cleared along with the rowAcc reset, so a second create does not stack rows onto old ones.
  rows.clear();
  for (const Row& r : ROWS) addRow(r.text, r.gap);

  backButton = make<Button>("Back", [this] { close(); });
  backButton->scrollFactor = {0, 0};
  backButton->setPosition(W * 0.5 - backButton->width * 0.5, H - backButton->height - MARGIN);

  auto cursor = std::make_unique<ControllerMenuOverlay>();
  cursor->addButtonElement(backButton);
  menu = add(std::move(cursor));
}
