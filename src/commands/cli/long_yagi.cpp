#include "cli/long_yagi.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lobecad::cli {

namespace {

constexpr double drivenPosition = 0.2;
// From the driven element to director 1, then between directors; past the
// table every step is the last one.
constexpr double directorSteps[] = {0.075, 0.180, 0.215, 0.250, 0.280, 0.300, 0.315,
                                    0.330, 0.345, 0.360, 0.375, 0.390, 0.400};

double directorStep(int director) {
  const int last = static_cast<int>(std::size(directorSteps));
  return directorSteps[std::min(director, last) - 1];
}

// Director n's length is (k1 - k2 ln n)(1 - k3 exp(-k4 n)), the k's taken
// between the rows around the element's diameter.
struct LengthFit {
  double diameter, k1, k2, k3, k4;
};
constexpr LengthFit lengthFits[] = {
    {0.001, 0.4711, 0.01800, 0.08398, 0.9650}, {0.003, 0.4620, 0.01941, 0.08543, 0.9697},
    {0.005, 0.4538, 0.02117, 0.09510, 1.0070}, {0.007, 0.4491, 0.02274, 0.08801, 0.9004},
    {0.010, 0.4421, 0.02396, 0.10270, 1.0380}, {0.015, 0.4358, 0.02558, 0.11490, 1.0340},
    {0.020, 0.4268, 0.02614, 0.11120, 1.0360},
};

double fitLength(const LengthFit& f, int n) { return (f.k1 - f.k2 * std::log(n)) * (1 - f.k3 * std::exp(-f.k4 * n)); }

double directorLength(int n, double diameter) {
  const auto* upper = std::find_if(std::begin(lengthFits), std::end(lengthFits),
                                   [diameter](const LengthFit& f) { return f.diameter >= diameter; });
  if (upper == std::end(lengthFits)) return fitLength(lengthFits[std::size(lengthFits) - 1], n);
  if (upper == std::begin(lengthFits) || upper->diameter == diameter) return fitLength(*upper, n);
  const LengthFit& lower = *(upper - 1);
  const double share = (diameter - lower.diameter) / (upper->diameter - lower.diameter);
  return fitLength(lower, n) + share * (fitLength(*upper, n) - fitLength(lower, n));
}

// Tuned for a reflector reactance of +20 ohms, as DL6WU recommends.
double reflectorLength(double diameter) {
  constexpr double reactance = 20;
  return ((reactance - 40) / (186.8769 * std::log(2 / diameter) - 320) + 1) / 2;
}

double drivenLength(double diameter) {
  return (0.4777 - 1.0522 * diameter + 0.43363 * std::pow(diameter, -0.014891)) / 2 * 1.02;
}

}  // namespace

std::vector<LongYagiElement> longYagi(int elementCount, double diameter) {
  std::vector<LongYagiElement> elements{{0, reflectorLength(diameter)}, {drivenPosition, drivenLength(diameter)}};
  double position = drivenPosition;
  for (int n = 1; n <= elementCount - 2; ++n) {
    position += directorStep(n);
    elements.push_back({position, directorLength(n, diameter)});
  }
  return elements;
}

double longYagiBoom(int elementCount) {
  double position = elementCount >= 2 ? drivenPosition : 0;
  for (int n = 1; n <= elementCount - 2; ++n) position += directorStep(n);
  return position;
}

int longYagiElementsOn(double boom) {
  int count = 2;
  // A hair over, so that a boom typed as the table's sum holds its element.
  while (count < 1000 && longYagiBoom(count + 1) <= boom * (1 + 1e-9)) ++count;
  return count;
}

}  // namespace lobecad::cli
