/*
 * Checks that a Button takes its size from the face image, sits at 0, 0 fixed to the screen, has a
 * full-white centred label of size 32 spanning its width, moves each of the framework's label
 * offsets 48 pixels down, and runs its callback when clicked.
 */
#include "shell/button.hpp"

#include <gtest/gtest.h>

#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/texture.hpp"
#include "support/harness.hpp"

namespace {

TEST(ButtonTest, FaceLabelStyleAndLabelDropInEveryState) {
  Harness h;
  int clicks = 0;
  Button b("Continue", [&] { ++clicks; });
  const auto face = h.game().assets().image(Button::FACE);
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->placeholder);
  EXPECT_DOUBLE_EQ(b.width, face->width());
  EXPECT_DOUBLE_EQ(b.height, face->height());
  EXPECT_DOUBLE_EQ(b.x, 0);
  EXPECT_DOUBLE_EQ(b.y, 0);
  EXPECT_DOUBLE_EQ(b.scrollFactor.x, 0);
  EXPECT_DOUBLE_EQ(b.scrollFactor.y, 0);

  EXPECT_EQ(b.label->size(), 32);
  EXPECT_EQ(b.label->textColor(), 0xFFFFFFFFu);
  EXPECT_EQ(b.label->alignment(), engine::TextAlign::CENTER);
  EXPECT_DOUBLE_EQ(b.label->fieldWidth(), b.width);

  // The framework's own offsets per state, each 48 pixels lower.
  const engine::TextButton plain;
  b.setPosition(300, 200);
  for (int s : {engine::TextButton::NORMAL, engine::TextButton::HIGHLIGHT, engine::TextButton::PRESSED}) {
    EXPECT_DOUBLE_EQ(b.labelOffsets[s].x, plain.labelOffsets[s].x) << s;
    EXPECT_DOUBLE_EQ(b.labelOffsets[s].y, plain.labelOffsets[s].y + 48) << s;
    b.status = s;
    b.updateLabelPosition();
    // After updateLabelPosition the label's content lands at the button's y plus the plain offset
    // plus 48; with y at 200, that is 248 plus the plain offset.
    EXPECT_DOUBLE_EQ(b.label->y + b.label->contentOffset().y, 200 + plain.labelOffsets[s].y + 48) << s;
  }

  b.click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
