/*
 * Runs a frequency sweep and delivers its feed impedances as a Smith chart picture. Parsing only
 * fills the options and stores the action in chosen; the work starts when the caller invokes it.
 */
#include "cli/chart_command.h"

#include <memory>

#include "cli/chart_data.h"
#include "cli/picture_output.h"
#include "cli/sweep_study.h"

namespace lobecad::cli {

namespace {

struct ChartOptions {
  std::string design;
  SweepOptions sweep;
  PictureOptions picture;
};

void run(const ChartOptions& o, Streams& streams) {
  checkPictureTarget(o.picture);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const SweepStudy study = runSweepStudy(d, o.sweep);
  deliverPicture(o.picture, {draw::smithChartPage(smithChartData(d, study, o.sweep))}, streams);
  // Comes last so that a stopped sweep still delivers its picture first.
  raiseIfStopped(study, o.sweep);
}

}  // namespace

void addChartCommand(CLI::App& program, CommandAction& chosen) {
  auto options = std::make_shared<ChartOptions>();
  CLI::App* command = program.add_subcommand(
      "chart", "The sweep's feed impedances on a Smith chart, as SVG, PNG or PDF, or in the terminal");
  addDesignArgument(*command, options->design);
  addSweepOptions(*command, options->sweep);
  addPictureOptions(*command, options->picture, true);
  // Both lambdas copy the shared pointer, which keeps the options alive after this function
  // returns.
  command->callback([options, &chosen] { chosen = [options](Streams& s) { run(*options, s); }; });
}

}  // namespace lobecad::cli
