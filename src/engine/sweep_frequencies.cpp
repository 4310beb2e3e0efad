#include "engine/sweep_frequencies.h"

#include "core/number_text.h"
#include "core/text_number.h"

namespace lobecad::engine {

double frequencyAsText(double frequencyMhz) { return core::textToNumber(core::numberToText(frequencyMhz)); }

double nextSweepFrequency(double frequencyMhz, double increment) { return frequencyAsText(frequencyMhz) + increment; }

std::vector<double> sweepFrequencies(double start, double increment, int count) {
  std::vector<double> frequencies;
  if (count <= 0) return frequencies;
  frequencies.reserve(static_cast<std::size_t>(count));
  double f = start;
  for (int k = 0; k < count; ++k) {
    frequencies.push_back(f);
    f = nextSweepFrequency(f, increment);
  }
  return frequencies;
}

}  // namespace lobecad::engine
