#pragma once
// The subcommands, each in its own file pair, registered from one list.
#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

#include "cli/command_line.h"

namespace lobecad::cli {

// What the chosen subcommand does once every option has been read.
using CommandAction = std::function<void(Streams&)>;

// Adds a subcommand and its options to the program; when the subcommand is
// chosen its parse callback stores its action in `chosen`.
using AddCommand = void (*)(CLI::App& program, CommandAction& chosen);

// Every subcommand, in the order --help lists them.
const std::vector<AddCommand>& allCommands();

}  // namespace lobecad::cli
