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

// A frequency in whole kilohertz, rounded halves to even; a double, so that a
// frequency beyond the 32-bit range compares as out of range.
double kilohertz(double megahertz);

// Where a centre frequency falls on a sweep of rowFrequencies (the rows'
// frequencies, start + (count - 1) x increment the far end), compared in whole
// kilohertz. A centre of 0 is out of range; when several rows match, the last
// one is taken.
struct CentrePoint {
  enum class Found { point, outOfRange, betweenPoints } found = Found::outOfRange;
  int index = -1;  // 0-based, into rowFrequencies
};
CentrePoint findCentrePoint(const std::vector<double>& rowFrequencies, double start, double increment, double centre);

}  // namespace lobecad::engine
