#pragma once
// The attribute byte of a text cell as terminal colours. The old adapter's
// colour order differs from the terminal's (1 blue, 3 cyan, 4 red, 6 brown).
#include <cstdint>

namespace lobecad::terminal {

struct CellStyle {
  int fg = 7;  // terminal colour number, 0..15
  int bg = 0;  // terminal colour number, 0..7
  bool bold = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

// The terminal's number for one of the 16 text colours (0..15).
int terminalColour(int textColour);

// terminalColours: how many colours the terminal has. With fewer than 16 a
// bright foreground is its base colour in bold.
CellStyle styleOf(std::uint8_t attribute, int terminalColours);

// A terminal without colours: reverse video where the background is the
// lighter of the two, so that the bars and highlights still stand out.
struct MonochromeStyle {
  bool reverse = false;
  bool bold = false;
  bool blink = false;
  bool operator==(const MonochromeStyle&) const = default;
};
MonochromeStyle monochromeStyleOf(std::uint8_t attribute);

}  // namespace lobecad::terminal
