#pragma once
// What the NEC-2 subcommands share: --segments, the deck of a loaded design,
// and the NEC-2 side's failures as the command line reports them.
#include <CLI/CLI.hpp>
#include <string>

#include "cli/design_input.h"
#include "engine/analysis_model.h"
#include "nec/nec_deck.h"
#include "nec/nec_error.h"
#include "nec/nec_run.h"

namespace lobecad::cli {

// --segments N: odd, 3 to 201, the same on every element; 0 (not given) for
// the default rule.
void addSegmentsOption(CLI::App& command, int& segments);

// The rule the deck's segments follow, as the deck's comments and the
// compare table state it.
std::string segmentsRule(int segments);

// The design's deck, its comments naming the design, the segmentation and the
// planes; over ground (see nec::DeckRequest) also the ground.
nec::Deck designDeck(const LoadedDesign& design, const nec::DeckFrequencies& frequencies, int segments,
                     double patternStepDeg = 1, const engine::GroundOptions& ground = {});

// --timeout SECONDS: how long nec2c may run (1 to 86400, 300 by default).
void addNec2cTimeoutOption(CLI::App& command, int& seconds);

// nec2c on the deck, with a progress line on a terminal while it runs.
std::string runNec2cShowingProgress(const std::string& deck, int timeoutSeconds);

// A refused deck is exit code 2 at `where`, a missing nec2c exit code 5, a
// failed or unreadable run exit code 4.
[[noreturn]] void raiseNecFailure(const std::string& where, const nec::NecError& error);

}  // namespace lobecad::cli
