#pragma once
// A design's figures from an analysis model and from NEC-2, in one form, so
// that compare and optimize --verify put them side by side: one nec2c run
// covers every frequency of a band through the deck's FR card.
#include <optional>
#include <string>
#include <vector>

#include "cli/design_input.h"
#include "engine/analysis_model.h"
#include "engine/pattern.h"

namespace lobecad::cli {

struct MethodFigures {
  double frequencyMhz = 0;
  double resistance = 0;
  double reactance = 0;
  double vswr = 0;                              // against the line impedance asked for
  engine::PatternFigures pattern;               // free space
  std::optional<engine::GroundFigures> ground;  // over ground, instead of the pattern
};

// The design in the model at one frequency; a numeric failure is exit code 3.
MethodFigures modelFigures(const LoadedDesign& design, const engine::ModelOptions& model, double frequencyMhz,
                           double z0);

struct NecFigures {
  std::vector<MethodFigures> points;  // one per frequency asked, in order
  int drivenSegments = 0;
  bool extendedKernel = false;
};

// nec2c on the design's deck (segments 0 for the default rule) at
// frequencies, which must be evenly spaced from the lowest up: one deck with
// an FR card of them all, run with a progress line and the timeout. nec2c's
// failures are raised as raiseNecFailure raises them, and so is an answer for
// other frequencies than the deck's.
// Over ground the deck has the wires at its height, GN 1 for perfect ground
// or GN 0 (the reflection-coefficient approximation) for real ground, and the
// elevation pattern (patternStepDeg must divide 90).
NecFigures necFigures(const LoadedDesign& design, const std::vector<double>& frequencies, int segments, double z0,
                      double patternStepDeg, int timeoutSeconds, const engine::GroundOptions& ground = {});

}  // namespace lobecad::cli
