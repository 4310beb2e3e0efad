#pragma once
// The options of "lobecad optimize" and the optimizer's settings they make.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "cli/design_input.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "cli/tolerance_options.h"
#include "engine/analysis_model.h"
#include "nec/nec_run.h"
#include "optimize/design_optimizer.h"

namespace lobecad::cli {

struct OptimizeOptions {
  std::string design;
  std::string band;
  int points = 5;
  double z0 = 50;
  std::string goal = "gain=1,fb=0.3,swr=1";
  double swrMax = 1.5;
  double frontToBackMax = 25;
  std::string vary = "all";
  double boundsPercent = 15;
  double minSpacing = 0;  // 0: a hundredth of the band centre's wavelength
  double maxBoom = 0;
  optimize::Method method = optimize::Method::subplex;
  bool global = false;
  int starts = 0;   // 0: three per thread
  int threads = 0;  // 0: every hardware thread
  std::uint64_t seed = 1;
  double maxSeconds = 8;
  long maxEvaluations = 0;
  engine::ModelOptions model;
  bool verify = false;
  int segments = 0;  // --verify's deck; 0 for the default rule
  int timeoutSeconds = nec::Nec2cProgram{}.timeoutSeconds;
  OutputOptions output;
  // --robust worst|pN: empty for the design alone.
  std::string robust;
  int robustRuns = 20;
  ToleranceTexts errors;
};

// Every option of the subcommand, the design argument and -o included.
void addOptimizeOptions(CLI::App& command, OptimizeOptions& options);

// The settings of a search of the loaded design over the band's frequencies;
// a usage error for goals, a --robust or tolerances that do not read.
optimize::Settings optimizeSettings(const OptimizeOptions& options, const LoadedDesign& loaded, BandRange band);

}  // namespace lobecad::cli
