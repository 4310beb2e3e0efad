#pragma once
// "lobecad stack DESIGN.INP -f MHZ --spacing D": two to four copies of the beam
// stacked one above the other and fed in phase, analysed together by the
// method of moments; --best finds the stacking distance of the largest gain.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addStackCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
