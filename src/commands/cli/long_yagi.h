#pragma once
// The long-Yagi rule of DL6WU (G. Hoch, "Extremely long Yagi antennas", VHF
// Communications 3/1982): element positions from his spacing table, the
// reflector and driven element from his formulas, the directors from the fit
// to his length curves that the KY4Z/W6NBI program uses (as revised by G3SEK
// and DL6WU). All in wavelengths; elements insulated from the boom or above
// it, so no boom correction.
#include <optional>
#include <vector>

namespace lobecad::cli {

inline constexpr double minDiameterWavelengths = 0.001;
inline constexpr double maxDiameterWavelengths = 0.02;

struct LongYagiElement {
  double position = 0;  // from the reflector
  double length = 0;
};

// Elements 1 (reflector), 2 (driven), then the directors. diameter: of every
// element, within the fit's 0.001 to 0.02 wavelengths.
std::vector<LongYagiElement> longYagi(int elementCount, double diameter);

// The position of the last element of a design of elementCount elements.
double longYagiBoom(int elementCount);

// The most elements (at least 2) whose last one stands within the boom.
int longYagiElementsOn(double boom);

}  // namespace lobecad::cli
