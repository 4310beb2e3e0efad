#pragma once
// "lobecad export DESIGN.INP --nec -f MHZ": the design as a NEC-2 card deck.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addExportCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
