#pragma once
// The frequencies of a sweep. Each next frequency is the text form of the last
// one read back, plus the increment, so that the digits drift exactly as the
// table shows them.
#include <vector>

namespace lobecad::engine {

// The frequency as its text form reads back: " 14.175" for 14.175000000000001.
double frequencyAsText(double frequencyMhz);

// The frequency analysed after frequencyMhz.
double nextSweepFrequency(double frequencyMhz, double increment);

// The count frequencies analysed from start on; analysePoint reads each back
// as its row shows it.
std::vector<double> sweepFrequencies(double start, double increment, int count);

}  // namespace lobecad::engine
