#pragma once
// What every subcommand accepts besides its own options (--quiet, --strict,
// the US spellings), and the option parser's refusals in the user's words,
// with a guess at what was meant.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace lobecad::cli {

// Adds the aliases "analyze" and "optimise" and, to every subcommand,
// --quiet and (where a design file is read) --strict.
void addCommonOptions(CLI::App& program);

// The message of a refused command line, without "lobecad: WHERE: " and the
// hint to --help. `command` is the subcommand being read, or null.
std::string usageMessage(const CLI::ParseError& error, const CLI::App& program, const CLI::App* command,
                         const std::vector<std::string>& arguments);

// The name among `names` closest to `typed`, when one is close enough to be a
// slip of the keyboard or a spelling; empty otherwise.
std::string closestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace lobecad::cli
