#include "cli/subcommands.h"

#include "cli/analyse_command.h"
#include "cli/compare_command.h"
#include "cli/completion_command.h"
#include "cli/convert_command.h"
#include "cli/cut_command.h"
#include "cli/export_command.h"
#include "cli/import_command.h"
#include "cli/new_command.h"
#include "cli/optimize_command.h"
#include "cli/pattern_command.h"
#include "cli/report_command.h"
#include "cli/stack_command.h"
#include "cli/sweep_command.h"
#include "cli/sweep_picture_commands.h"
#include "cli/tolerance_command.h"

namespace lobecad::cli {

// The order of the design note's list of subcommands.
const std::vector<AddCommand>& allCommands() {
  static const std::vector<AddCommand> commands{
      addNewCommand,    addAnalyseCommand,  addSweepCommand,     addChartCommand,
      addPlotCommand,   addReportCommand,   addPatternCommand,   addExportCommand,
      addImportCommand, addConvertCommand,  addCutCommand,       addCompareCommand,
      addStackCommand,  addOptimizeCommand, addToleranceCommand, addCompletionCommand,
  };
  return commands;
}

}  // namespace lobecad::cli
