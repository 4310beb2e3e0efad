#pragma once
// "lobecad tolerance DESIGN.INP --band LOW:HIGH": what building errors do to
// the band's goals, as percentiles over many random builds, and which
// dimensions' errors matter most.
#include <string>

#include "cli/subcommands.h"
#include "cli/tolerance_options.h"

namespace lobecad::cli {

void addToleranceCommand(CLI::App& program, CommandAction& chosen);
}  // namespace lobecad::cli
