#pragma once
// "lobecad pattern DESIGN.INP -f MHZ": the E- and H-plane patterns with their
// beamwidths, front-to-back and front-to-rear ratios and side lobe, as a table
// or as polar plots.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addPatternCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
