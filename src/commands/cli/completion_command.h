#pragma once
// "lobecad completion bash|zsh|fish": the shell's completion script, made from
// the subcommands and options themselves so that it never falls behind them.
// The build writes the three scripts and make install puts them where each
// shell looks.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addCompletionCommand(CLI::App& program, CommandAction& chosen);

}  // namespace lobecad::cli
