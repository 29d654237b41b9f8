/*
 * These tests drive a TextButton by pointing its static pointer and camera hooks at fixture
 * fields, then calling update once per simulated step. Each step writes a PointerState with a
 * position, a held flag, and pressed-this-step and released-this-step edges. The test then reads
 * the button's status, the click count its callback keeps, and the over/out/down string its event
 * handlers build. The fixture keeps its own held flag, so move() reports the button still down
 * between press() and release(), as a real mouse does. Parameterised gestures pin down when a
 * click counts, and further tests cover disabled buttons, scrolling, a missing pointer,
 * self-destruction and label placement.
 */
#include "engine/text_button.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text_test_support.hpp"

namespace {

using engine::TextButton;
using Pointer = TextButton::PointerState;

class TextButtonTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // The hooks are static, so they outlive any one button; they capture this fixture and are read
    // on every update.
    TextButton::pointerSource = [this] { return pointer; };
    TextButton::cameraScroll = [this] { return scroll; };
    // The callback only counts, so each test judges clicks by the clicks field.
    button = std::make_unique<TextButton>(100, 100, "Play", [this] { ++clicks; });
    // The face is 200 x 80 at (100, 100), so hits land on x 100..299 and y 100..179.
    button->makeGraphic(200, 80, 0xFF202060);
    button->onOver = [this] { events += "over "; };
    button->onOut = [this] { events += "out "; };
    button->onDown = [this] { events += "down "; };
  }
  void TearDown() override {
    button.reset();
    // Clearing the static hooks keeps a later test from calling lambdas that capture this
    // destroyed fixture.
    TextButton::pointerSource = nullptr;
    TextButton::cameraScroll = nullptr;
    TextFixture::TearDown();
  }

  // One step with the pointer at (x, y); the button state follows a real
  // mouse: pressed stays set between the press and the release.
  void step(double x, double y, bool pressed, bool justPressed = false, bool justReleased = false) {
    pointer = Pointer{x, y, pressed, justPressed, justReleased};
    button->update(1.0 / 60);
  }
  // held_ carries over, so dragging after press() reports pressed=true with neither edge flag set.
  void move(double x, double y) { step(x, y, held_); }
  void press(double x, double y) {
    held_ = true;
    step(x, y, true, true, false);
  }
  void release(double x, double y) {
    held_ = false;
    step(x, y, false, false, true);
  }

  // (150, 130) lies inside the face on both axes; (50, 50) lies left of it and above it.
  static constexpr double INX = 150, INY = 130;  // inside the 200 x 80 face at (100, 100)
  static constexpr double OUTX = 50, OUTY = 50;

  Pointer pointer;
  engine::Point scroll;
  std::unique_ptr<TextButton> button;
  int clicks = 0;
  std::string events;

 private:
  bool held_ = false;
};

TEST_F(TextButtonTest, HoverHighlightsAndLeavingRestores) {
  move(OUTX, OUTY);
  EXPECT_EQ(button->status, TextButton::NORMAL);
  move(INX, INY);
  EXPECT_EQ(button->status, TextButton::HIGHLIGHT);
  move(INX + 10, INY);
  // Moving within the face adds no event: only crossing its edge fires onOver or onOut.
  EXPECT_EQ(button->status, TextButton::HIGHLIGHT);
  move(OUTX, OUTY);
  EXPECT_EQ(button->status, TextButton::NORMAL);
  EXPECT_EQ(events, "over out ");
  EXPECT_EQ(clicks, 0);
}

TEST_F(TextButtonTest, PressAndReleaseOverItClicksOnce) {
  move(INX, INY);
  press(INX, INY);
  EXPECT_EQ(button->status, TextButton::PRESSED);
  move(INX + 5, INY + 5);
  EXPECT_EQ(button->status, TextButton::PRESSED);
  EXPECT_EQ(clicks, 0) << "the click is the release, not the press";
  release(INX + 5, INY + 5);
  EXPECT_EQ(clicks, 1);
  // The pointer is still on the face after the release, so status drops back to HIGHLIGHT rather
  // than NORMAL.
  EXPECT_EQ(button->status, TextButton::HIGHLIGHT);
  move(INX, INY);
  move(INX, INY);
  EXPECT_EQ(clicks, 1);
  // There is no "out" because the pointer never left. The release adds nothing to events because
  // SetUp sets no onUp handler.
  EXPECT_EQ(events, "over down ");
}

// A named list of pointer states, fed to the button one per step, with the number of clicks
// expected after the last.
struct Gesture {
  const char* name;
  std::vector<Pointer> steps;
  int clicks;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const Gesture& c, std::ostream* os) {
  *os << c.name;
}

class TextButtonGestureTest : public TextButtonTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(TextButtonGestureTest, OnlyAPressThatStartedOnTheButtonClicks) {
  // The states go straight to step() and bypass held_, so each state carries its own pressed flag.
  for (const Pointer& p : GetParam().steps) step(p.x, p.y, p.pressed, p.justPressed, p.justReleased);
  EXPECT_EQ(clicks, GetParam().clicks);
}

constexpr double IX = 150, IY = 130, OX = 50, OY = 50;
// DraggedOutAndBack clicks because the press began on the face and the release ends over it.
// PressedOutsideReleasedInside does not, because the press began elsewhere.
// PressAndReleaseInOneStep sets both edges in one state and still counts. (299, 179) is the face's
// last pixel, from 100 + 200 - 1 and 100 + 80 - 1; (300, 180) is the first pixel past it.
INSTANTIATE_TEST_SUITE_P(
    Gestures, TextButtonGestureTest,
    ::testing::Values(
        Gesture{"ReleasedOutside",
                {{IX, IY, true, true, false}, {OX, OY, true}, {OX, OY, false, false, true}},
                0},
        Gesture{"PressedOutsideReleasedInside",
                {{OX, OY, true, true, false}, {IX, IY, true}, {IX, IY, false, false, true}},
                0},
        Gesture{"DraggedOutAndBack",
                {{IX, IY, true, true, false}, {OX, OY, true}, {IX, IY, true}, {IX, IY, false, false, true}},
                1},
        Gesture{"PressAndReleaseInOneStep", {{IX, IY, false, true, true}}, 1},
        Gesture{"ReleaseWithoutPress", {{IX, IY, false}, {IX, IY, false, false, true}}, 0},
        Gesture{"TwoClicks",
                {{IX, IY, true, true, false},
                 {IX, IY, false, false, true},
                 {IX, IY, true, true, false},
                 {IX, IY, false, false, true}},
                2},
        Gesture{"EdgeOfTheFace", {{299, 179, true, true, false}, {299, 179, false, false, true}}, 1},
        Gesture{"JustPastTheFace", {{300, 180, true, true, false}, {300, 180, false, false, true}}, 0}),
    [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

TEST_F(TextButtonTest, HiddenInactiveOrDeadButtonsIgnoreThePointer) {
  struct Case {
    const char* name;
    void (*off)(TextButton&);
  };
  const Case cases[] = {
      {"invisible", [](TextButton& b) { b.visible = false; }},
      {"inactive", [](TextButton& b) { b.active = false; }},
      {"killed", [](TextButton& b) { b.kill(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh button, since the previous case left its button switched off or
    // killed.
    button = std::make_unique<TextButton>(100, 100, "Play", [this] { ++clicks; });
    button->makeGraphic(200, 80);
    press(INX, INY);
    // The press is already registered when the button is switched off, so the release that follows
    // is the one that would have clicked.
    c.off(*button);
    release(INX, INY);
    EXPECT_EQ(clicks, 0);
    // Switching the button off also drops it out of PRESSED.
    EXPECT_EQ(button->status, TextButton::NORMAL);
    // Brought back, the old press does not count either.
    button->visible = button->active = true;
    button->revive();
    // held_ is already false from the release above, so this is a release with no press the button
    // saw while it was on.
    move(INX, INY);
    release(INX, INY);
    EXPECT_EQ(clicks, 0);
  }
}

TEST_F(TextButtonTest, ScrollingButtonsAreHitWhereTheyAreOnScreen) {
  // The camera is scrolled 500 pixels to the right.
  scroll = {500, 0};
  // Fixed to the screen: the camera does not matter.
  button->scrollFactor = {0, 0};
  move(INX, INY);
  EXPECT_EQ(button->status, TextButton::HIGHLIGHT);
  // In the world: it sits 500 pixels further left on screen.
  button->scrollFactor = {1, 1};
  move(INX, INY);
  // With scroll factor 1 the face sits on screen at x 100 - 500 = -400, so (150, 130) misses it.
  EXPECT_EQ(button->status, TextButton::NORMAL);
  // At x = 600 the face is back at screen x 600 - 500 = 100, under the pointer again.
  button->x = 600;
  move(INX, INY);
  EXPECT_EQ(button->status, TextButton::HIGHLIGHT);
}

TEST_F(TextButtonTest, WithoutAPointerNothingHappens) {
  // update is called directly: with the hook unset, step() would only set a pointer the button
  // never reads.
  TextButton::pointerSource = nullptr;
  button->update(1.0 / 60);
  EXPECT_EQ(button->status, TextButton::NORMAL);
  EXPECT_EQ(clicks, 0);
}

TEST_F(TextButtonTest, ClickHandlerMayDestroyTheButton) {
  // onUp frees the button from inside the button's own update call; the test then checks only that
  // the handle is empty and the handler ran once.
  button->onUp = [this] {
    button.reset();
    ++clicks;
  };
  move(INX, INY);
  press(INX, INY);
  pointer = Pointer{INX, INY, false, false, true};
  button->update(1.0 / 60);
  EXPECT_EQ(button, nullptr);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TextButtonTest, LabelFollowsTheButtonAndItsStateOffsets) {
  // Every state's offset moves 48 pixels down, so the label's y becomes the button's y + 48
  // whatever the state.
  for (auto& o : button->labelOffsets) o.y += 48;
  button->updateLabelPosition();
  // The label takes the button position plus the current state's offset: 100 + 0 and 100 + 48 =
  // 148.
  EXPECT_EQ(button->label->x, 100);
  EXPECT_EQ(button->label->y, 148);
  button->setPosition(300, 400);
  EXPECT_EQ(button->label->x, 300);
  EXPECT_EQ(button->label->y, 448);
  button->labelOffsets[TextButton::PRESSED] = {2, 50};
  // (310, 410) is inside the face now at (300, 400), so the state becomes PRESSED and the offset
  // (2, 50) gives 302 and 450.
  press(310, 410);
  EXPECT_EQ(button->label->x, 302);
  EXPECT_EQ(button->label->y, 450);
  EXPECT_EQ(button->label->alpha, button->labelAlphas[TextButton::PRESSED]);
  // Moved by hand: the next update puts the label back with it.
  button->x = 0;
  button->y = 0;
  move(5, 5);
  // held_ is still true and (5, 5) lies on the face at the origin, so the state stays PRESSED and
  // x = 0 + 2.
  EXPECT_EQ(button->label->x, 2);
}

TEST_F(TextButtonTest, LabelIsCentredAcrossAWideFace) {
  struct Case {
    const char* label;
    int faceWidth;
  };
  for (const Case c : {Case{"OK", 600}, Case{"Fullscreen", 600}, Case{"Buy", 320}}) {
    SCOPED_TRACE(c.label);
    button = std::make_unique<TextButton>(40, 40, c.label, nullptr);
    button->makeGraphic(c.faceWidth, 120, 0xFF000000);
    button->label->setFormat("", 32, 0xFFFFFFFF, engine::TextAlign::CENTER, engine::TextBorder::OUTLINE,
                             0xFF0000FF);
    // One offset per state: the label sits 48 pixels below the top, and one state's offset is 1
    // lower.
    button->labelOffsets = {engine::Point{0, 48}, engine::Point{0, 48}, engine::Point{0, 49}};
    button->updateLabelPosition();
    // The label's field spans the whole face, so CENTER alignment centres it across the face
    // rather than within the text's own width.
    EXPECT_EQ(button->label->fieldWidth(), c.faceWidth);

    const auto shot = shoot(*button, 800, 300);
    // The label is drawn at the normal state's alpha, so its white comes out grey.
    const SDL_Rect white =
        shot.box([](std::uint32_t p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 150; });
    ASSERT_GT(white.w, 0);
    // The centre of the white must be within 3 pixels of the face centre, for example 40 + 600 / 2
    // = 340.
    EXPECT_NEAR(white.x + white.w / 2.0, 40 + c.faceWidth / 2.0, 3);
    EXPECT_GE(white.y, 40 + 48);
  }
}

TEST_F(TextButtonTest, FaceLoadedFromAPictureSizesTheButtonAndLabel) {
  // A missing picture is a placeholder; the button still takes its size.
  button->loadGraphic("/no/such/face.png");
  // Even with no picture to load, the button gets a size, and the label's field width follows it.
  EXPECT_GT(button->width, 0);
  EXPECT_EQ(button->label->fieldWidth(), button->width);
}

}  // namespace
