#pragma once
// The subcommands, each in its own file pair, registered from one list.
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace lobecad::cli {

// What the chosen subcommand does once every option has been read.
using CommandAction = std::function<void(Streams&)>;

// Adds a subcommand and its options to the program; when the subcommand is
// chosen its parse callback stores its action in `chosen`.
using AddCommand = void (*)(CLI::App& program, CommandAction& chosen);

struct CommandEntry {
  const char* name;   // as addSubcommand is given it
  const char* alias;  // another spelling, or none
  AddCommand add;
};

// Every subcommand, in the order --help lists them.
const std::vector<CommandEntry>& allCommands();

// A subcommand just added: its parser, to which its options are added, and
// the options they fill.
template <class Options>
struct Subcommand {
  CLI::App& command;
  Options& options;
};

// What a subcommand does with its options once the line is read.
template <class Options>
using CommandRun = void (*)(const Options& options, Streams& streams);

// A check of the whole line that single options cannot make (one of two
// options required); it raises a CLI11 error, which is a usage error.
template <class Options>
using CommandCheck = void (*)(const CLI::App& command, Options& options);

// Adds the subcommand `name` with its options object, which lives as long as
// the parser does. When the subcommand is chosen, `check` (when given) reads
// the line, and the chosen action is run(options, streams).
template <class Options>
Subcommand<Options> addSubcommand(CLI::App& program, CommandAction& chosen, const std::string& name,
                                  const std::string& help, CommandRun<Options> run,
                                  CommandCheck<Options> check = nullptr) {
  auto options = std::make_shared<Options>();
  CLI::App* command = program.add_subcommand(name, help);
  command->callback([command, options, run, check, &chosen] {
    if (check) check(*command, *options);
    chosen = [options, run](Streams& streams) { run(*options, streams); };
  });
  return {*command, *options};
}

}  // namespace lobecad::cli
