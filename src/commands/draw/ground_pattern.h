#pragma once
// Over ground: the elevation pattern in the vertical plane through the boom
// as a half-disc (forward horizon right, zenith up, back horizon left) and
// the azimuth pattern at the take-off angle as a full polar plot (forward
// up), both in dB relative to the peak with the rings of the free-space plots,
// and the figures in a legend below.
#include <optional>
#include <string>
#include <vector>

#include "draw/picture_file.h"
#include "engine/pattern.h"

namespace lobecad::draw {

struct GroundPatternData {
  std::string title;  // "3EL20M.INP: 3 element Yagi"
  double frequencyMhz = 0;
  std::string ground;  // "15 m above average ground (...)"
  // Elevation 0 to 180 degrees and azimuth 0 to 360 (from forward, clockwise
  // seen from above), relativeDb against the take-off gain.
  std::vector<engine::PatternSample> elevation;
  std::vector<engine::PatternSample> azimuth;
  double takeOffDeg = 0;
  double gainDbi = 0;
  double frontToBackDb = 0;
  std::optional<double> elevationBeamwidthDeg;
  std::string currents = "the method of moments' currents";
};

Page groundPatternPage(const GroundPatternData& data);

}  // namespace lobecad::draw
