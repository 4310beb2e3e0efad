#pragma once
// What nec2c prints for a deck written by writeDeck: per frequency the feed
// impedance and the two pattern planes.
#include <string_view>
#include <vector>

#include <optional>

#include "engine/analysis_model.h"
#include "engine/pattern.h"

namespace lobecad::nec {

struct NecPatternPoint {
  double thetaDeg = 0;
  double phiDeg = 0;
  double gainDbi = 0;  // total power gain; nec2c prints -999.99 in a null
};

struct NecFrequencyResult {
  double frequencyMhz = 0;
  double feedResistance = 0;
  double feedReactance = 0;
  std::vector<std::vector<NecPatternPoint>> patterns;  // one per RP card, in deck order
};

// Raises NecError (unreadableRun) when the text holds no frequency, or a
// frequency without the feed impedance. A deck of several frequencies and two
// RP cards, each after its own FR card, runs the frequencies twice: the
// second run's patterns join the first's, one result per frequency.
std::vector<NecFrequencyResult> readNecOutput(std::string_view text);

// The two planes of a deck written by writeDeck, angles from the forward
// direction; NecError (unreadableRun) when the result does not hold the
// pattern points the deck asked for.
engine::SampledPattern necPattern(const NecFrequencyResult& result, int patternPoints);

// Over ground, the elevation figures of a deck written with a ground: the
// take-off angle (the forward peak, a parabola through the three highest
// samples in dB), the gain there, F/B against the backward gain at that
// elevation, and the beamwidth between the half-power points (linear in dB
// between samples); gain and F/B at elevationDeg when given. NecError
// (unreadableRun) as necPattern.
engine::GroundFigures necGroundFigures(const NecFrequencyResult& result, int patternPoints,
                                       std::optional<double> elevationDeg);

}  // namespace lobecad::nec
