#pragma once
// "lobecad analyse DESIGN.INP -f MHZ": the design at one frequency.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addAnalyseCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
