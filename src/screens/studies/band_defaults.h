#pragma once
// The amateur-band defaults for the VSWR band and the sweep increment, keyed by
// the whole-MHz part of the maximizing frequency.

namespace lobecad::studies {

struct BandDefault {
  double lowerVswrFrequency;
  double upperVswrFrequency;
  double sweepIncrement;
};

// The band edges and increment for a maximizing frequency (MHz). The table's
// fractions are single-precision values widened (14.35 is 14.350000381469727).
BandDefault bandDefaults(double maximizingFrequency);

}  // namespace lobecad::studies
