#pragma once
// "lobecad convert FROM TO": a design from one kind of design file to the other
// (.INP and .yagi), refusing what the target cannot hold.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addConvertCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
