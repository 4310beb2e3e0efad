#pragma once
// The colours and strokes every picture shares, so the chart and the plot
// look like one set.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace lobecad::draw {

struct Colour {
  double r, g, b;
};

inline constexpr Colour ink{0.10, 0.10, 0.12};
inline constexpr Colour gridMajor{0.55, 0.58, 0.62};
inline constexpr Colour gridMinor{0.82, 0.84, 0.87};
inline constexpr Colour trace{0.05, 0.33, 0.72};
inline constexpr Colour accent{0.80, 0.22, 0.12};
inline constexpr Colour secondTrace{0.10, 0.55, 0.25};

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);

// "0.2", "1", "2.5", "-10": the shortest text of a value already rounded to its step.
std::string tickText(double value, double step);

// Round tick values covering [low, high], about `count` of them.
std::vector<double> niceTicks(double low, double high, int count, double& step);

// A panel's frame from (x0, y0) to (x1, y1), and its value ticks on the left
// edge with their numbers; y(value) places a tick.
void framedValueAxis(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<double>& ticks,
                     double step, const std::function<double(double)>& y);

// "144.300"
std::string frequencyText(double mhz);

}  // namespace lobecad::draw
