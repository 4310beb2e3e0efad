#include "terminal/colour_map.h"

#include <gtest/gtest.h>

namespace lobecad::terminal {
namespace {

TEST(ColourMap, TextColoursInTheTerminalsOrder) {
  // black blue green cyan red magenta brown grey, then the bright ones
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(terminalColour(c), expected[c]) << c;
}

TEST(ColourMap, AttributeBytes) {
  struct Case {
    int attribute;
    int colours;
    CellStyle out;
  };
  const Case cases[] = {
      {0x1e, 16, {11, 4, false, false}},  // yellow on blue
      {0x1e, 8, {3, 4, true, false}},     // the same with bold for bright
      {0xe1, 16, {4, 3, false, true}},    // blue on brown, blinking
      {0x07, 8, {7, 0, false, false}},   {0x70, 256, {0, 7, false, false}},
      {0x4f, 8, {7, 1, true, false}},  // white on red
      {0x8c, 16, {9, 0, false, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(styleOf(static_cast<std::uint8_t>(c.attribute), c.colours), c.out)
        << std::hex << c.attribute << " with " << std::dec << c.colours << " colours";
}

TEST(ColourMap, WithoutColoursTheLighterSideIsReversed) {
  struct Case {
    int attribute;
    MonochromeStyle out;
  };
  const Case cases[] = {
      {0x1e, {false, true, false}},  // yellow on blue: the screen itself
      {0xe1, {true, false, true}},   // blue on brown: a bar or a highlight, blinking
      {0x07, {false, false, false}}, {0x70, {true, false, false}}, {0x4f, {false, true, false}},  // white on red
      {0x24, {true, false, false}},                                                               // red on green
  };
  for (const Case& c : cases)
    EXPECT_EQ(monochromeStyleOf(static_cast<std::uint8_t>(c.attribute)), c.out) << std::hex << c.attribute;
}

}  // namespace
}  // namespace lobecad::terminal
