#pragma once
// "lobecad import FILE.nec -o DESIGN.INP": a NEC-2 deck of a Yagi as a design
// file in metres.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addImportCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
