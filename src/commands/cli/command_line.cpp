#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>
#include <string>
#include <string_view>

#include "cli/command_error.h"
#include "cli/run_settings.h"
#include "cli/output_file.h"
#include "cli/subcommands.h"
#include "cli/table_output.h"
#include "cli/usage_messages.h"
#include "core/runtime_error.h"
#include "platform/host_file.h"

namespace lobecad::cli {

namespace {

constexpr const char* exitCodesText =
    "Exit codes: 0 done, 1 bad usage, 2 bad design or input file, 3 numeric failure\n"
    "of the analysis, 4 file or system error, 5 an optional helper program missing,\n"
    "6 stopped by the user with the best result kept, 7 an optimized design that\n"
    "NEC-2 does not confirm (optimize --verify).\n"
    "Without arguments lobecad starts the interactive program.";

// The subcommand that was being read when the parser stopped.
std::string usageWhere(const CLI::App& program) {
  for (const CLI::App* sub : program.get_subcommands()) return sub->get_name();
  return "usage";
}

// The subcommand the line begins with, when it alone needs its parser: the
// options of all sixteen take a third of a short command's time to build.
// The program's own options, a name mistyped and `completion` (which lists
// every command's options) need them all.
const CommandEntry* soleCommand(std::string_view first) {
  for (const CommandEntry& entry : allCommands()) {
    if (first != entry.name && (entry.alias == nullptr || first != entry.alias)) continue;
    return first == "completion" ? nullptr : &entry;
  }
  return nullptr;
}

// Parses, then runs the chosen subcommand unless only the parse is wanted.
int commandLine(int argc, const char* const* argv, Streams streams, bool run) {
  CLI::App program{"LOBECAD: design and analysis of Yagi-Uda beam antennas.", "lobecad"};
  program.set_version_flag("--version", std::string("lobecad ") + programVersion());
  program.footer(exitCodesText);
  program.require_subcommand(1);
  program.fallthrough(false);

  runSettings() = RunSettings{false, false, &streams.err, {}};
  CommandAction chosen;
  const CommandEntry* named = argc > 1 ? soleCommand(argv[1]) : nullptr;
  for (const CommandEntry& entry : allCommands()) {
    if (named != nullptr && &entry != named) continue;
    entry.add(program, chosen);
    if (entry.alias != nullptr) program.get_subcommand(entry.name)->alias(entry.alias);
  }
  addCommonOptions(program);

  try {
    program.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return program.exit(e, streams.out, streams.err);
  } catch (const CLI::CallForAllHelp& e) {
    return program.exit(e, streams.out, streams.err);
  } catch (const CLI::CallForVersion& e) {
    return program.exit(e, streams.out, streams.err);
  } catch (const CLI::ParseError& e) {
    const std::string where = usageWhere(program);
    const std::string helpOf = where == "usage" ? "lobecad --help" : "lobecad " + where + " --help";
    const CLI::App* command = program.get_subcommands().empty() ? nullptr : program.get_subcommands().front();
    const std::string message =
        usageMessage(e, program, command, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    streams.err << printableText("lobecad: " + where + ": " + message + "; see " + helpOf) << "\n";
    return static_cast<int>(ExitCode::usage);
  }

  if (!run) return static_cast<int>(ExitCode::done);
  try {
    if (chosen) chosen(streams);
    errno = 0;
    streams.out.flush();
    if (!streams.out) failOnStandardOutput(errno);
    return static_cast<int>(ExitCode::done);
  } catch (const CommandError& e) {
    streams.out.flush();
    streams.err << errorLine(e) << "\n";
    return static_cast<int>(e.exitCode());
  } catch (const core::RuntimeError& e) {
    // A run-time error that no command caught where it knew the place.
    streams.err << printableText(std::string("lobecad: ") + e.what()) << "\n";
    return static_cast<int>(ExitCode::numeric);
  } catch (const std::exception& e) {
    streams.err << printableText(std::string("lobecad: ") + e.what()) << "\n";
    return static_cast<int>(ExitCode::system);
  }
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, Streams streams) {
  // The answer the parser would give, without building the parser of every
  // subcommand first: a script that asks for the version waits for no more.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    streams.out << "lobecad " << programVersion() << "\n";
    return static_cast<int>(ExitCode::done);
  }
  // Past a file-size limit a write fails with "no space" rather than killing
  // the program, and a stop leaves no temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  platform::removeTemporariesOnSignals();
  return commandLine(argc, argv, streams, true);
}

int parseCommandLine(int argc, const char* const* argv, Streams streams) {
  return commandLine(argc, argv, streams, false);
}

}  // namespace lobecad::cli
