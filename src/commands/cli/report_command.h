#pragma once
// "lobecad report DESIGN.INP --start MHZ --step MHZ --centre MHZ": the printed
// report as text, or a PDF with the report, the Smith chart and the plot.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addReportCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
