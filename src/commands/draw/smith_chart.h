#pragma once
// The Smith chart of a sweep as a vector picture: resistance circles and
// reactance arcs with their values, the 2:1 VSWR circle, and the sweep's
// impedances as a labelled trace from a start mark to an end mark.
#include <string>
#include <vector>

#include "draw/picture_file.h"

namespace lobecad::draw {

struct ImpedancePoint {
  double frequencyMhz = 0;
  double resistance = 0;  // ohms
  double reactance = 0;
};

struct SmithChartData {
  std::string title;    // "Smith chart of 16EL2M"
  std::string caption;  // what the chart is normalized to, under it
  double z0 = 50;       // the impedance at the chart's centre, ohms
  std::vector<ImpedancePoint> points;
  int markedIndex = -1;  // a point to mark (the centre frequency), or -1
};

// The chart's reflection coefficient of an impedance against z0, as x (real)
// and y (imaginary) in the unit circle.
void reflectionOf(const ImpedancePoint& point, double z0, double& x, double& y);

Page smithChartPage(const SmithChartData& data);

}  // namespace lobecad::draw
