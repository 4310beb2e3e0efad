#pragma once
// How the builds of a tolerance study came out: one histogram a goal (the
// band's lowest gain, lowest F/B, highest VSWR), the design's own figure and
// the 5th, 50th and 95th percentiles marked on each.
#include <string>
#include <vector>

#include "draw/picture_file.h"

namespace lobecad::draw {

struct HistogramPanel {
  std::string label;  // the value axis' title, with its unit
  std::vector<double> values;
  double design = 0;
  double p5 = 0, p50 = 0, p95 = 0;
};

struct ToleranceHistogramData {
  std::string title;
  std::string subtitle;
  std::vector<HistogramPanel> panels;
};

// The bins' counts over [low, high] in `count` equal bins, the last one closed;
// values outside are left out.
std::vector<int> binCounts(const std::vector<double>& values, double low, double high, int count);

Page toleranceHistogramPage(const ToleranceHistogramData& data);

}  // namespace lobecad::draw
