/*
 * Reads a NEC-2 deck from a file or standard input, converts it to a design table in metres and
 * writes that as a design file. run checks the output target first, so a refused one stops it
 * before any input is read.
 */
#include "cli/import_command.h"

#include <ctime>
#include <memory>

#include "cli/design_input.h"
#include "cli/nec_options.h"
#include "cli/output_file.h"
#include "cli/table_output.h"
#include "core/calendar.h"
#include "formats/design_file.h"
#include "nec/deck_reader.h"

namespace lobecad::cli {

namespace {

struct ImportOptions {
  std::string deck;
  OutputTarget target;
};

void run(const ImportOptions& o, Streams& streams) {
  checkOutputTarget(o.target);
  const std::string where = o.deck == "-" ? "standard input" : o.deck;
  const std::string bytes = readInput(o.deck, streams.in, "a NEC-2 deck");
  engine::DesignTable design;
  // Reading the deck and converting it share one handler, so a NecError from either is reported
  // against the same input name.
  try {
    design = nec::designInMetres(nec::readDeck(bytes));
  } catch (const nec::NecError& e) {
    raiseNecFailure(where, e);
  }
  // The file is written with the local time of this run, so importing the same deck twice need not
  // give identical bytes.
  writeOutput(o.target, formats::writeDesignFile(design, core::localCalendarTime(std::time(nullptr))), streams.out);
}

}  // namespace

void addImportCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "import",
      "A NEC-2 deck of a Yagi (straight parallel wires centred on one boom, GW, GS, EX) as a design file in metres",
      run);
  command.add_option("deck", options.deck, "The NEC-2 deck, or - for standard input")
      ->required()
      ->type_name("FILE.nec");
  addOutputOptions(command, options.target, "the design file (.INP)");
}

}  // namespace lobecad::cli
