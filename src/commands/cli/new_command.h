#pragma once
// "lobecad new -f MHZ --elements N": a starting design by the DL6WU long-Yagi
// rule, written as a design file.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addNewCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
