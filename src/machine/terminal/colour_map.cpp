#include "terminal/colour_map.h"

namespace lobecad::terminal {

int terminalColour(int textColour) {
  // black, blue, green, cyan, red, magenta, brown, light grey
  static constexpr int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return base[textColour & 7] + (textColour & 8);
}

CellStyle styleOf(std::uint8_t attribute, int terminalColours) {
  CellStyle s;
  int fg = attribute & 0x0f;
  s.bg = terminalColour((attribute >> 4) & 7);
  s.blink = (attribute & 0x80) != 0;
  if (terminalColours >= 16) {
    s.fg = terminalColour(fg);
  } else {
    s.fg = terminalColour(fg & 7);
    s.bold = (fg & 8) != 0;
  }
  return s;
}

MonochromeStyle monochromeStyleOf(std::uint8_t attribute) {
  // The eight base colours by lightness: black, blue, red, magenta, green,
  // cyan, brown, light grey.
  static constexpr int lightness[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  MonochromeStyle s;
  s.reverse = lightness[(attribute >> 4) & 7] > lightness[attribute & 7];
  s.bold = (attribute & 0x08) != 0;
  s.blink = (attribute & 0x80) != 0;
  return s;
}

}  // namespace lobecad::terminal
