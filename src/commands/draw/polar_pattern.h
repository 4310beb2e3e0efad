#pragma once
// The E- and H-plane patterns as two polar plots side by side, in dB relative
// to the forward gain, with rings at 0, -3, -10, -20 and -30 dB on a linear dB
// scale (the centre is -40 dB), the forward direction up, and the figures in a
// legend below.
#include <string>

#include "draw/picture_file.h"
#include "engine/pattern.h"

namespace lobecad::draw {

// The radius of the plot's centre, in dB relative to the forward gain.
inline constexpr double polarFloorDb = -40;

struct PolarPatternData {
  std::string title;  // "5EL6M.INP: 5 element Yagi"
  double frequencyMhz = 0;
  engine::RadiationPattern pattern;                         // a fine step draws a smooth curve
  std::string currents = "LOBECAD's induced-EMF currents";  // whose currents radiate, for the scale's note
};

// Where a relative level lies between the centre (0) and the outer ring (1).
double polarRadius(double relativeDb);

Page polarPatternPage(const PolarPatternData& data);

// Closes the pattern's path, shades its inside and draws its line.
void closeAndDrawTrace(cairo_t* cr);

// A pattern page's white ground, its heading and the design's title under it,
// centred on a page this wide.
void drawPatternHeading(cairo_t* cr, double pageWidth, const std::string& heading, const std::string& title);

}  // namespace lobecad::draw
