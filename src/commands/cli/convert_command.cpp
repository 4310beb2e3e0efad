/*
 * Converts a design between the .INP and .yagi formats by way of a BeamDescription, which both
 * writers start from. run settles the target format from the file name and --to, checks the
 * output, loads the design and builds all the bytes before it writes any. Going to .INP can lose
 * information: what the format cannot hold at all is an error, and what it merely leaves out is a
 * warning.
 */
#include "cli/convert_command.h"

#include <ctime>
#include <memory>

#include "cli/command_error.h"
#include "cli/design_input.h"
#include "cli/output_file.h"
#include "cli/run_settings.h"
#include "core/calendar.h"
#include "formats/beam_design.h"
#include "formats/design_file.h"
#include "formats/yagi_file.h"

namespace lobecad::cli {

namespace {

enum class DesignKind { inp, yagi };

struct ConvertOptions {
  std::string from;
  std::string kind;  // --to; empty: by the name
  OutputTarget target;
};

// Only the name is lowered, so `ending` has to be given in lower case: "BEAM.INP" matches ".inp",
// but nothing with letters would match ".INP".
bool endsWithNoCase(const std::string& name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = name[name.size() - ending.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != ending[i]) return false;
  }
  return true;
}

// The name and --to must agree where both speak; either is enough alone. A target of "-" has no
// ending, so standard output needs --to.
DesignKind targetKind(const ConvertOptions& o) {
  std::optional<DesignKind> byName;
  if (endsWithNoCase(o.target.path, ".yagi")) byName = DesignKind::yagi;
  if (endsWithNoCase(o.target.path, ".inp")) byName = DesignKind::inp;
  if (o.kind.empty()) {
    if (!byName)
      throw CommandError(ExitCode::usage, o.target.path,
                         "the name ends neither in .INP nor in .yagi: say which with --to inp or --to yagi");
    return *byName;
  }
  const DesignKind asked = o.kind == "yagi" ? DesignKind::yagi : DesignKind::inp;
  if (byName && *byName != asked)
    throw CommandError(ExitCode::usage, "--to", "--to " + o.kind + " does not match the name " + o.target.path);
  return asked;
}

std::string inpBytes(const LoadedDesign& d, const engine::BeamDescription& beam) {
  if (const auto why = formats::whyNotInDesignFile(beam)) throw CommandError(ExitCode::badInput, d.where, *why);
  // Any value that differs from what an elements-only design would have sets off the warning, so a
  // feed of 75 ohms does and one of 50 does not. The file is written all the same.
  if (!beam.notes.empty() || beam.frequencyMhz > 0 || beam.bandLowMhz > 0 || !beam.feed.matching.empty() ||
      beam.feed.impedanceOhm != 50 || beam.lengths == engine::LengthKind::physical ||
      std::any_of(beam.elements.begin(), beam.elements.end(), [](const auto& e) { return !e.name.empty(); }))
    warn(d.where,
         "a .INP file keeps only the elements: the notes, frequency, band, feed and element names are left out");
  return formats::writeDesignFile(formats::designFromBeam(beam), core::localCalendarTime(std::time(nullptr)));
}

void run(const ConvertOptions& o, Streams& streams) {
  const DesignKind kind = targetKind(o);
  checkOutputTarget(o.target);
  const LoadedDesign d = loadDesign(o.from, streams.in);
  const engine::BeamDescription beam = designBeam(d);
  // The bytes are complete before writeOutput is called, so a design that inpBytes refuses leaves
  // the target untouched.
  const std::string bytes = kind == DesignKind::yagi ? formats::writeYagiFile(beam) : inpBytes(d, beam);
  writeOutput(o.target, bytes, streams.out);
}

}  // namespace

void addConvertCommand(CLI::App& program, CommandAction& chosen) {
  // Shared because CLI11 writes into these fields during the parse, after this function has
  // returned, and the chosen action reads them later still.
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* command =
      program.add_subcommand("convert",
                             "A design from a .INP file to a .yagi file or back; what a .INP file cannot hold (tapered "
                             "elements, a boom) is refused with the reason");
  addDesignArgument(*command, options->from);
  command->add_option("to", options->target.path, "The file to write (.INP or .yagi), or - for standard output")
      ->required()
      ->type_name("TO");
  command->add_option("--to", options->kind, "The kind of file to write, where its name does not tell")
      ->check(CLI::IsMember({"inp", "yagi"}))
      ->type_name("inp|yagi");
  command->add_flag("--force", options->target.force, "Write over an existing file");
  // The parse only records the action and does not run it; that is what lets the arguments be
  // checked with nothing converted.
  command->callback([options, &chosen] { chosen = [options](Streams& s) { run(*options, s); }; });
}

}  // namespace lobecad::cli
