/*
 * Builds a sweep's frequencies by repeated addition, passing each sum through its text form before
 * the next step, then places a centre frequency among the rows. The placing compares whole
 * kilohertz, so differences in the far decimals seldom matter.
 */
#include "engine/sweep_frequencies.h"

#include <algorithm>

#include "core/number_text.h"
#include "core/rounding.h"
#include "core/text_number.h"

namespace lobecad::engine {

double frequencyAsText(double frequencyMhz) { return core::textToNumber(core::numberToText(frequencyMhz)); }

double nextSweepFrequency(double frequencyMhz, double increment) { return frequencyAsText(frequencyMhz) + increment; }

std::vector<double> sweepFrequencies(double start, double increment, int count) {
  std::vector<double> frequencies;
  // A negative count cast to size_t would ask reserve for an enormous size.
  if (count <= 0) return frequencies;
  frequencies.reserve(static_cast<std::size_t>(count));
  double f = start;
  for (int k = 0; k < count; ++k) {
    // The sum is stored as it stands; only the step to the next frequency goes through the text
    // form.
    frequencies.push_back(f);
    f = nextSweepFrequency(f, increment);
  }
  return frequencies;
}

// 14.0625 gives 14062.5 and so 14062, while 14.1875 gives 14187.5 and so 14188.
double kilohertz(double megahertz) { return core::roundHalfEven(megahertz * 1000); }

CentrePoint findCentrePoint(const std::vector<double>& rowFrequencies, double start, double increment, double centre) {
  CentrePoint point;
  const int count = static_cast<int>(rowFrequencies.size());
  const double endKhz = kilohertz((count - 1) * increment + start);
  const double startKhz = kilohertz(start);
  // A downward sweep ends below its start; the range runs between the two ends
  // either way, so that its points can be chosen.
  const double centreKhz = kilohertz(centre);
  if (centre == 0 || centreKhz < std::min(startKhz, endKhz) || centreKhz > std::max(startKhz, endKhz)) return point;
  // Holds unless a row matches: from 14 by 0.1 over 5 rows, 14.25 stays between points with index
  // -1.
  point.found = CentrePoint::Found::betweenPoints;
  for (int k = 0; k < count; ++k) {
    if (kilohertz(rowFrequencies[static_cast<std::size_t>(k)]) == centreKhz) {
      point.found = CentrePoint::Found::point;
      point.index = k;
    }
  }
  return point;
}

}  // namespace lobecad::engine
