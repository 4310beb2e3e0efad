#pragma once
// "lobecad sweep DESIGN.INP --start MHZ --step MHZ": the sweep table.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addSweepCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
