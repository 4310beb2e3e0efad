#pragma once
// The Smith chart of the swept feed impedances on the 640 x 200 graphics
// screen: grid, labels, caption, the sweep as a polyline from a small circle
// at the first point to a cross at the last, and the 2:1 VSWR circle on request.
#include <array>
#include <string_view>

#include "engine/result_table.h"
#include "platform/platform.h"

namespace lobecad::charts {

// The angular step of drawArc, in degrees.
inline constexpr double angleUnit = 0.5235987756;

// drawArc: dots at k = kStart, kStart + kStep, ... up to kEnd, k angle units
// round the centre, the vertical radius the horizontal one divided by 2.4.
void drawArc(platform::GraphicsScreen& g, double cx, double cy, double radius, int kStart, int kEnd, int kStep);

// drawGlyphText: text from the 8 x 8 glyphs with the top-left corner of its
// first cell at (x, y); x moves on by 8 per character.
void drawGlyphText(platform::GraphicsScreen& g, std::string_view text, double& x, double y);

struct SmithPoint {
  double x = 0;
  double y = 0;
};

// The screen position of R + jX against the reference impedance z0; a
// reference that makes the denominator zero (R = -z0, X = 0) is error 11.
SmithPoint smithPosition(double r, double x, double z0);

using PointArray = std::array<double, engine::maxElements + 1>;

// drawSmithChart: draws the chart of rows 1 to pointCount, offers the 2:1 VSWR
// circle, and returns on the text screen (cleared). normalized plots the
// matched impedances against normalizedResistance, otherwise the feed
// impedances against 52 ohms.
void drawSmithChart(platform::Platform& io, std::string_view fileName, const engine::ResultTable& table,
                    PointArray& smithX, PointArray& smithY, int pointCount, double normalizedResistance,
                    int referenceRow, bool normalized);

}  // namespace lobecad::charts
