#pragma once
// "lobecad optimize DESIGN.INP --band LOW:HIGH -o NEW.INP": every length and
// spacing at once against gain, F/B and VSWR over a band.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addOptimizeCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
