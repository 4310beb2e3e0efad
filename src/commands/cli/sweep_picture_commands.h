#pragma once
// The sweep's pictures, one family of commands that take the sweep's options
// and a picture's: "lobecad chart DESIGN.INP --start MHZ --step MHZ -o FILE",
// the feed impedances on a Smith chart, and "lobecad plot ...", gain, F/B and
// VSWR against frequency.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addChartCommand(CLI::App& program, CommandAction& chosen);
void addPlotCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
