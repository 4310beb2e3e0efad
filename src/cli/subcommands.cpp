/*
 * Keeps the one list of functions that add the subcommands, built on the first call and returned
 * by reference afterwards; a new command needs an entry here.
 */
#include "cli/subcommands.h"

#include "cli/analyse_command.h"
#include "cli/compare_command.h"
#include "cli/export_command.h"
#include "cli/import_command.h"
#include "cli/pattern_command.h"
#include "cli/sweep_command.h"

namespace lobecad::cli {

const std::vector<AddCommand>& allCommands() {
  static const std::vector<AddCommand> commands{
      addAnalyseCommand,
      addSweepCommand,
      addPatternCommand,
      addExportCommand,
      addImportCommand,
      addCompareCommand,
  };
  return commands;
}

}  // namespace lobecad::cli
