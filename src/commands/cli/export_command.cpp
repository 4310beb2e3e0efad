/*
 * Writes a design as a NEC-2 deck for one frequency or a linear sweep. addExportCommand declares
 * the options and the rules between them, checkFrequencies settles what those rules can't express,
 * and run loads the design, builds the deck and writes it. ExportOptions carries the values
 * between these steps, with a frequency of 0 meaning that a sweep was asked for.
 */
#include "cli/export_command.h"

#include "cli/command_error.h"
#include "cli/nec_options.h"
#include "cli/number_options.h"
#include "cli/output_file.h"
#include "cli/study_options.h"

namespace lobecad::cli {

namespace {

struct ExportOptions {
  std::string design;
  bool nec = false;
  double frequency = 0;
  double start = 0;
  double step = 0;
  int points = 1;
  int segments = 0;
  OutputTarget target;
};

nec::DeckFrequencies frequencies(const ExportOptions& o) {
  if (o.frequency > 0) return {o.frequency, 0, 1};
  const nec::DeckFrequencies sweep{o.start, o.step, o.points};
  // The steps are equal, so every frequency lies between start and last, and testing the last is
  // enough for a falling sweep. From 14 MHz, 20 points at -0.5 end at 4.5 and pass; at -1 they end
  // at -5 and are refused.
  const double last = o.start + (o.points - 1) * o.step;
  if (!(last > 0)) {
    throw CommandError(ExitCode::usage, "--step",
                       "the sweep falls to " + mhzText(last) + " MHz; frequencies must stay above 0");
  }
  return sweep;
}

// One frequency or a sweep; a sweep of no --points has 20.
void checkFrequencies(const CLI::App& command, ExportOptions& o) {
  // --step and --points both need --start, so looking for --start covers the whole sweep.
  if (command.count("--frequency") == 0 && command.count("--start") == 0) {
    throw CLI::ValidationError("-f", "a frequency is required: -f MHZ, or --start MHZ --step MHZ [--points N]");
  }
  // This sets the real default; default_str("20") only changes the help text. It also happens with
  // -f, where frequencies ignores points.
  if (command.count("--points") == 0) o.points = 20;
}

void run(const ExportOptions& o, Streams& streams) {
  // Checked before loadDesign so that a refused target stops the command before standard input is
  // consumed.
  checkOutputTarget(o.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const nec::Deck deck = designDeck(d, frequencies(o), o.segments);
  writeOutput(o.target, deck.text, streams.out);
}

}  // namespace

void addExportCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "export",
      "The design as a NEC-2 card deck (GW wires in metres, free space, EX, FR, RP for the E- and H-plane)", run,
      checkFrequencies);
  addDesignArgument(command, options.design);
  command.add_flag("--nec", options.nec, "Write a NEC-2 deck (the one format export writes)")->required();
  CLI::Option* frequency =
      addFrequencyOption(command, "-f,--frequency", options.frequency, "The frequency of the deck, in MHz");
  CLI::Option* start =
      addFrequencyOption(command, "--start", options.start, "The first frequency of a swept deck, in MHz");
  CLI::Option* step =
      addNumberOption(command, "--step", options.step, "The step between a swept deck's frequencies, in MHz")
          ->type_name("MHZ");
  CLI::Option* points = command.add_option("--points", options.points, "The number of frequencies of a swept deck")
                            ->check(CLI::Range(1, 10000))
                            ->type_name("N")
                            ->default_str("20");
  // --start and --step need each other, so a sweep can't be left with a step of 0 just because
  // --step was forgotten.
  frequency->excludes(start)->excludes(step)->excludes(points);
  start->needs(step);
  step->needs(start);
  points->needs(start);
  addSegmentsOption(command, options.segments);
  addOutputOptions(command, options.target, "the deck");
}

}  // namespace lobecad::cli
