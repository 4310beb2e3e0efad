#pragma once
// A sweep as the pictures draw it: the Smith chart's impedances against the
// normalized resistance or a line, the plot's three curves.
#include "cli/design_input.h"
#include "cli/sweep_study.h"
#include "draw/frequency_plot.h"
#include "draw/smith_chart.h"

namespace lobecad::cli {

// With --z0 the feed impedances against that line; otherwise, with --centre,
// the matched impedances against the normalized resistance, as the screen's
// normalized chart; otherwise the feed impedances against 50 ohms.
draw::SmithChartData smithChartData(const LoadedDesign& design, const SweepStudy& study, const SweepOptions& options);

// The VSWR curve is the screen's, against the normalized resistance, with
// --centre, and against the line otherwise.
draw::FrequencyPlotData frequencyPlotData(const LoadedDesign& design, const SweepStudy& study);

// A page drawn of a sweep: the Smith chart or the plot of its data.
using SweepPage = draw::Page (*)(const LoadedDesign& design, const SweepStudy& study, const SweepOptions& options);
draw::Page sweepSmithChart(const LoadedDesign& design, const SweepStudy& study, const SweepOptions& options);
draw::Page sweepFrequencyPlot(const LoadedDesign& design, const SweepStudy& study, const SweepOptions& options);

}  // namespace lobecad::cli
