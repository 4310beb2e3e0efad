/*
 * Draws a frequency sweep as a picture for the chart and plot commands. Both are added through one
 * helper and differ only in name, help, the page function that draws and the withShow flag.
 */
#include "cli/sweep_picture_commands.h"

#include "cli/chart_data.h"
#include "cli/picture_output.h"
#include "cli/sweep_study.h"

namespace lobecad::cli {

namespace {

struct SweepPictureOptions {
  std::string design;
  SweepOptions sweep;
  PictureOptions picture;
};

// The page is a template argument because CommandRun is a plain function pointer and can carry no
// captured state.
template <SweepPage page>
void drawSweep(const SweepPictureOptions& o, Streams& streams) {
  // Checked first, so a bad target is refused before a long sweep.
  checkPictureTarget(o.picture);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const SweepStudy study = runSweepStudy(d, o.sweep);
  deliverPicture(o.picture, {page(d, study, o.sweep)}, streams);
  // This throws after a stop, so it comes last: the picture of the points reached is delivered
  // first.
  raiseIfStopped(study, o.sweep);
}

void addSweepPictureCommand(CLI::App& program, CommandAction& chosen, const std::string& name, const std::string& help,
                            CommandRun<SweepPictureOptions> run, bool withShow) {
  const auto [command, options] = addSweepSubcommand(program, chosen, name, help, run);
  addPictureOptions(command, options.picture, withShow);
}

}  // namespace

void addChartCommand(CLI::App& program, CommandAction& chosen) {
  addSweepPictureCommand(program, chosen, "chart",
                         "The sweep's feed impedances on a Smith chart, as SVG, PNG or PDF, or in the terminal",
                         drawSweep<sweepSmithChart>, true);
}

void addPlotCommand(CLI::App& program, CommandAction& chosen) {
  addSweepPictureCommand(program, chosen, "plot",
                         "Gain, F/B and VSWR against frequency in one picture, as SVG, PNG or PDF",
                         drawSweep<sweepFrequencyPlot>, false);
}

}  // namespace lobecad::cli
