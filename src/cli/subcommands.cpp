#include "cli/subcommands.h"

#include "cli/analyse_command.h"
#include "cli/chart_command.h"
#include "cli/optimize_command.h"
#include "cli/plot_command.h"
#include "cli/report_command.h"
#include "cli/sweep_command.h"

namespace lobecad::cli {

const std::vector<AddCommand>& allCommands() {
  static const std::vector<AddCommand> commands{
      addAnalyseCommand,
      addSweepCommand,
      addChartCommand,
      addPlotCommand,
      addReportCommand,
      addOptimizeCommand,
  };
  return commands;
}

}  // namespace lobecad::cli
