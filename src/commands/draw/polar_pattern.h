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

// The rings, in dB relative to the forward gain.
inline constexpr double polarRingsDb[] = {0, -3, -10, -20, -30};

// A ring's value: "\u221210 dB".
std::string ringText(double db);

// A ring's line: the half-power ring dashed in the accent colour, 0 dB heavier.
void ringStyle(cairo_t* cr, double db);

// The point at angleDeg (0 up, growing clockwise) and r from (cx, cy).
void polarPoint(double cx, double cy, double angleDeg, double r, double& x, double& y);

// The rings round (cx, cy) on a plot of this radius, from angle a0 to a1 in
// cairo's radians.
void drawRings(cairo_t* cr, double cx, double cy, double radius, double a0, double a1);

// A full polar plot's grid round (cx, cy): spokes every 30 degrees labelled
// round the rim, and the rings.
void drawPolarGrid(cairo_t* cr, double cx, double cy, double radius);

// A pattern page's figures line near its foot and the scale's note under it.
void drawPatternFooter(cairo_t* cr, double pageWidth, double pageHeight, const std::string& figures,
                       const std::string& scale);

// A pattern page's white ground, its heading and the design's title under it,
// centred on a page this wide.
void drawPatternHeading(cairo_t* cr, double pageWidth, const std::string& heading, const std::string& title);

}  // namespace lobecad::draw
