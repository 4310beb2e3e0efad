#pragma once
// The sweep that the sweep, chart, plot and report subcommands share: its
// options, the points by the sweep screen's frequency rule, the VSWR against
// the normalized resistance of a centre point (the screen's VSWR column) and
// against a line impedance.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/design_input.h"
#include "cli/subcommands.h"
#include "cli/table_output.h"
#include "engine/analysis_model.h"
#include "engine/line_match.h"
#include "engine/result_table.h"
#include "engine/vswr.h"

namespace lobecad::cli {

inline constexpr int defaultSweepPoints = 20;
inline constexpr int maxSweepPoints = 10000;

struct SweepOptions {
  double start = 0;
  double step = 0;
  int points = defaultSweepPoints;
  double centre = 0;  // 0: none given
  double z0 = 50;
  bool z0Given = false;
  engine::ModelOptions model;
};

// --start, --step, --points, --centre, --z0, --model, --basis.
void addSweepOptions(CLI::App& command, SweepOptions& options);

// A subcommand on a design and a sweep, its design argument and sweep options
// added; its options object holds them as `design` and `sweep`.
template <class Options>
Subcommand<Options> addSweepSubcommand(CLI::App& program, CommandAction& chosen, const std::string& name,
                                       const std::string& help, CommandRun<Options> run) {
  const Subcommand<Options> added = addSubcommand(program, chosen, name, help, run);
  addDesignArgument(added.command, added.options.design);
  addSweepOptions(added.command, added.options.sweep);
  return added;
}

struct SweepStudy {
  std::vector<engine::AnalysisResult> rows;  // matched impedance and vswr filled when centred
  std::optional<engine::VswrReference> reference;
  int referenceIndex = -1;  // 0-based
  double z0 = 50;
  std::vector<engine::LineMatch> line;  // against z0, one per row
  bool stopped = false;                 // the user pressed Ctrl-C: the rows so far
  engine::AnalysisModel model = engine::AnalysisModel::mom;
  std::string ground;  // "15 m above average ground" for the pictures' titles; empty in free space
};

// The frequencies are checked before any analysis: a centre that is not one of
// them, or a sweep that reaches 0 MHz, is a usage error. A numeric failure is
// exit code 3 with the first failing point's frequency. Long sweeps on a
// terminal show their progress on standard error; Ctrl-C stops them after the
// points in hand, keeping those done.
SweepStudy runSweepStudy(const LoadedDesign& design, const SweepOptions& options);

// The sweep's part of a JSON document: "model", "sweep", "z0_ohm", "centre", "stopped", "points".
Json sweepJson(const SweepStudy& study, const SweepOptions& options);

// After the output is written: a sweep the user stopped is exit code 6.
void raiseIfStopped(const SweepStudy& study, const SweepOptions& options);

}  // namespace lobecad::cli
