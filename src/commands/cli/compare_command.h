#pragma once
// "lobecad compare DESIGN.INP -f MHZ": LOBECAD and NEC-2 (nec2c, the same
// wires finely segmented) side by side, with the differences.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addCompareCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
