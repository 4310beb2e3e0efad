#pragma once
// "lobecad chart DESIGN.INP --start MHZ --step MHZ -o FILE": the sweep on a Smith chart.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addChartCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
