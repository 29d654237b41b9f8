/*
 * Checks how engine::WindowOptions::apply reads "--window-NAME=value" arguments into a
 * WindowAttributes, and how parseInt reads integers. Each case starts from a 1280 x 720 window, so
 * a field an option does not touch keeps that size. Booleans are set only by the exact text true;
 * integers allow leading spaces, a sign, a hex prefix and trailing junk; quotes around values are
 * stripped. Other names of the form name=value go to parameters, while unknown window names and
 * arguments with no "=" are dropped.
 */
#include "engine/window_options.hpp"

#include <gtest/gtest.h>

namespace {

engine::WindowAttributes applied(std::vector<std::string> args) {
  // The sizes are set first so a test can tell an option that clears a size from one that leaves
  // it alone.
  engine::WindowAttributes a;
  a.width = 1280;
  a.height = 720;
  engine::WindowOptions::apply(args, a);
  return a;
}

TEST(WindowOptionsTest, SizeOptionsSetTheWindowSize) {
  const auto a = applied({"--window-width=800", "--window-height=600"});
  EXPECT_EQ(a.width, 800);
  EXPECT_EQ(a.height, 600);
}

TEST(WindowOptionsTest, BooleansAreTrueOnlyForExactlyTrue) {
  EXPECT_TRUE(applied({"--window-fullscreen=true"}).fullscreen);
  // The match is case-sensitive: "TRUE" and "1" both leave the field false.
  EXPECT_FALSE(applied({"--window-fullscreen=TRUE"}).fullscreen);
  EXPECT_FALSE(applied({"--window-fullscreen=1"}).fullscreen);
  EXPECT_FALSE(applied({"--window-resizable=yes"}).resizable);
}

TEST(WindowOptionsTest, EveryOptionReachesItsAttribute) {
  const auto a = applied(
      {"--window-allow-high-dpi=false", "--window-always-on-top=true", "--window-antialiasing=4",
       "--window-background=0xFF00FF", "--window-borderless=true", "--window-colorDepth=16",
       "--window-depth=false", "--window-hardware=false", "--window-hidden=true", "--window-maximized=true",
       "--window-minimized=true", "--window-renderer=software", "--window-render-version=3",
       "--window-stencil-buffer=false", "--window-vsync=false", "--window-x=10", "--window-y=-20"});
  EXPECT_FALSE(a.allowHighDPI);
  EXPECT_TRUE(a.alwaysOnTop);
  EXPECT_EQ(a.context.antialiasing, 4);
  EXPECT_EQ(a.context.background, 0xFF00FF);
  EXPECT_TRUE(a.borderless);
  EXPECT_EQ(a.context.colorDepth, 16);
  EXPECT_FALSE(a.context.depth);
  EXPECT_FALSE(a.context.hardware);
  EXPECT_TRUE(a.hidden);
  EXPECT_TRUE(a.maximized);
  EXPECT_TRUE(a.minimized);
  EXPECT_EQ(a.context.type, "software");
  EXPECT_EQ(a.context.version, "3");
  EXPECT_FALSE(a.context.stencil);
  EXPECT_FALSE(a.context.vsync);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, -20);
  // The aliases set the same attributes.
  EXPECT_EQ(applied({"--window-render-type=opengl"}).context.type, "opengl");
  EXPECT_EQ(applied({"--window-renderer-version=2"}).context.version, "2");
  EXPECT_FALSE(applied({"--window-depth-buffer=false"}).context.depth);
  EXPECT_FALSE(applied({"--window-stencil=false"}).context.stencil);
}

TEST(WindowOptionsTest, IntegersAndTheirOddForms) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // A sign may come before the hex prefix, so "-0x10" is -16, and digits stop at the first other
  // character, as in "42px".
  const Case cases[] = {{"42", 42},         {"  42", 42},       {"42px", 42}, {"0x1F", 31},
                        {"0X1f", 31},       {"-0x10", -16},     {"+7", 7},    {"abc", std::nullopt},
                        {"", std::nullopt}, {"-", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(engine::WindowOptions::parseInt(c.text), c.value) << c.text;
  // A value that does not parse clears the width to nullopt rather than keeping 1280.
  EXPECT_EQ(applied({"--window-width=abc"}).width, std::nullopt);
}

TEST(WindowOptionsTest, QuotesAreStrippedAndOtherNamesGoToParameters) {
  auto a = applied({"--window-title-bar=x", "--window-width='900'", "level=\"3\"", "level=4", "plain"});
  EXPECT_EQ(a.width, 900);
  ASSERT_EQ(a.parameters.count("level"), 1u);
  // "level" is given twice, and the first value is kept with its quotes stripped.
  EXPECT_EQ(a.parameters.at("level"), "3");
  // "--window-title-bar" and "plain" add nothing, so only "level" is here.
  EXPECT_EQ(a.parameters.size(), 1u);
  EXPECT_EQ(a.height, 720);
  EXPECT_FALSE(a.fullscreen);
  // A background of "" or "null" means none.
  EXPECT_EQ(applied({"--window-background=null"}).context.background, std::nullopt);
  EXPECT_EQ(applied({"--window-background="}).context.background, std::nullopt);
}

}  // namespace
