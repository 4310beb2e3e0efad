#pragma once
// What "lobecad optimize" reports, and its three forms: the before/after table
// as text, CSV and JSON, and the progress line of a running search.
#include <string>
#include <vector>

#include "cli/design_input.h"
#include "cli/optimize_options.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "optimize/band_goals.h"
#include "optimize/design_choice.h"
#include "optimize/design_optimizer.h"

namespace lobecad::cli {

// The band's edges and centre before and after, the figures over all the
// band's points, and every dimension that changed.
struct OptimizeReport {
  const LoadedDesign& loaded;
  const OptimizeOptions& options;
  BandRange band;
  std::vector<double> frequencies;
  optimize::BandFigures edgesBefore, edgesAfter;  // low, centre, high
  optimize::BandFigures bandBefore, bandAfter;
  double objectiveBefore = 0;
  double objectiveAfter = 0;
  std::vector<optimize::DimensionChange> changes;
  optimize::Outcome outcome;
  bool kept = false;  // nothing better found: the design as it was
  // --verify: NEC-2 on the start and the result at every band point.
  bool verified = false;
  optimize::BandFigures necBefore, necAfter;
  double necObjectiveBefore = 0;
  double necObjectiveAfter = 0;
  int necDrivenSegments = 0;
  bool necExtendedKernel = false;
  optimize::Goals goals;
  // --robust: the figure maximized, over the design and its builds.
  bool robust = false;
  optimize::Robustness robustness;
  double robustBefore = 0;
  double robustAfter = 0;
  bool confirmed() const { return verified && !kept && necObjectiveAfter > necObjectiveBefore; }
};

std::string optimizeTable(const OptimizeReport& report, TableFormat format);

// Short enough for an 80-column terminal with "lobecad: " before it.
std::string progressText(const optimize::Progress& progress);

}  // namespace lobecad::cli
