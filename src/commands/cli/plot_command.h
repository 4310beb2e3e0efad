#pragma once
// "lobecad plot DESIGN.INP --start MHZ --step MHZ -o FILE": gain, F/B and VSWR against frequency.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addPlotCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
