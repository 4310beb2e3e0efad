/*
 * Registers the plot subcommand: parsing fills the options and stores an action, and the work
 * starts only when that action is run. The action checks the target before loading and sweeping,
 * then delivers a single page.
 */
#include "cli/plot_command.h"

#include <memory>

#include "cli/chart_data.h"
#include "cli/picture_output.h"
#include "cli/sweep_study.h"

namespace lobecad::cli {

namespace {

struct PlotOptions {
  std::string design;
  SweepOptions sweep;
  PictureOptions picture;
};

void run(const PlotOptions& o, Streams& streams) {
  checkPictureTarget(o.picture);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const SweepStudy study = runSweepStudy(d, o.sweep);
  deliverPicture(o.picture, {draw::frequencyPlotPage(frequencyPlotData(d, study))}, streams);
  // Raised last, so a stopped sweep still delivers its picture before the command fails.
  raiseIfStopped(study, o.sweep);
}

}  // namespace

void addPlotCommand(CLI::App& program, CommandAction& chosen) {
  auto options = std::make_shared<PlotOptions>();
  CLI::App* command = program.add_subcommand(
      "plot", "Gain, F/B and VSWR against frequency in one picture, as SVG, PNG or PDF");
  addDesignArgument(*command, options->design);
  addSweepOptions(*command, options->sweep);
  addPictureOptions(*command, options->picture, false);
  command->callback([options, &chosen] { chosen = [options](Streams& s) { run(*options, s); }; });
}

}  // namespace lobecad::cli
