#pragma once
// Gain, F/B and VSWR against frequency: three panels over one frequency axis,
// each with labelled axes.
#include <string>
#include <vector>

#include "draw/picture_file.h"

namespace lobecad::draw {

struct PlotPoint {
  double frequencyMhz = 0;
  double gainDbi = 0;
  double frontToBackDb = 0;
  double vswr = 0;  // may be infinite: drawn off the top of its panel
};

struct FrequencyPlotData {
  std::string title;
  std::string vswrLabel;  // the VSWR axis title, with what it is taken against
  std::string gainLabel = "Gain (dBi)";
  std::vector<PlotPoint> points;
  int markedIndex = -1;  // the centre frequency, or -1
};

Page frequencyPlotPage(const FrequencyPlotData& data);

}  // namespace lobecad::draw
