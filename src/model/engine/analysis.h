#pragma once
// The analysis of a design at one frequency: impedance matrix, element currents,
// feed impedance, forward gain and front-to-back ratio. A numeric failure
// raises core::RuntimeError (11 division by zero, 5 bad logarithm or square
// root argument, 6 non-finite result) with its site number.
#include <array>
#include <string>

#include "engine/geometry.h"
#include "engine/result_table.h"

namespace lobecad::engine {

struct Analysis {
  double feedResistance = 0;
  double feedReactance = 0;
  double gainDbi = 0;
  double frontToBackDb = 0;
  // Over ground (the method of moments): the elevation of the forward lobe's
  // peak, where gainDbi and frontToBackDb are taken unless another elevation
  // was asked for; 0 in free space.
  double takeOffDeg = 0;
  std::array<double, maxElements + 1> currentReal{};
  std::array<double, maxElements + 1> currentImag{};
};

// k = emfTwoPi x f / emfLightSpeed radians per metre, f in MHz.
double waveNumber(double frequencyMhz);

Analysis analyseDesign(const ElementGeometry& geometry, int elementCount, double frequencyMhz);

// One result row: the design analysed at frequencyMhz, the row's frequency read
// back from its text form, the feed impedance with its text, gain and F/B. The
// matched impedance and VSWR are left for the VSWR evaluation.
AnalysisResult analysePoint(const ElementGeometry& geometry, int elementCount, double frequencyMhz);
// The row of an analysis made at frequencyMhz, for callers that need its currents too.
AnalysisResult resultRow(const Analysis& analysis, double frequencyMhz);

// Feed impedance as the result table shows it: " 30.77-j17.12", " 50.00+j0.00".
std::string impedanceText(double resistance, double reactance);

}  // namespace lobecad::engine
