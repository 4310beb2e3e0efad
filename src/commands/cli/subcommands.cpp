/*
 * Holds the one table that ties each subcommand's name and other spelling to the function that
 * adds it to the parser. A new subcommand needs its header included here and an entry in the
 * table.
 */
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
const std::vector<CommandEntry>& allCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A null alias means there is no other spelling, and a caller must test for it before
  // using it as text.
  static const std::vector<CommandEntry> commands{
      {"new", nullptr, addNewCommand},
      {"analyse", "analyze", addAnalyseCommand},
      {"sweep", nullptr, addSweepCommand},
      {"chart", nullptr, addChartCommand},
      {"plot", nullptr, addPlotCommand},
      {"report", nullptr, addReportCommand},
      {"pattern", nullptr, addPatternCommand},
      {"export", nullptr, addExportCommand},
      {"import", nullptr, addImportCommand},
      {"convert", nullptr, addConvertCommand},
      {"cut", nullptr, addCutCommand},
      {"compare", nullptr, addCompareCommand},
      {"stack", nullptr, addStackCommand},
      {"optimize", "optimise", addOptimizeCommand},
      {"tolerance", nullptr, addToleranceCommand},
      {"completion", nullptr, addCompletionCommand},
  };
  return commands;
}

}  // namespace lobecad::cli
