/*
 * Turns a loaded design and the command's choices into an NEC-2 deck, runs nec2c on it and
 * translates the failures into the command line's exit codes. The segment count travels from the
 * option through the deck request to the deck writer, with 0 standing for the default rule all the
 * way. The caller passes the deck's text on to the run, and hands an NecError caught on the way to
 * the translation.
 */
#include "cli/nec_options.h"

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/progress_line.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "core/picture.h"

namespace lobecad::cli {

void addSegmentsOption(CLI::App& command, int& segments) {
  command
      .add_option("--segments", segments,
                  "Segments on every element, odd (" + std::to_string(nec::minSegments) + " to " +
                      std::to_string(nec::maxSegments) + "); by default " + segmentsRule(0))
      ->check(CLI::Validator(
          [](std::string& text) {
            // An even count is refused, and so is a typed 0, which leaves 0 to mean that the
            // option was not given.
            const int n = std::atoi(text.c_str());
            return n % 2 == 1 && n >= nec::minSegments && n <= nec::maxSegments
                       ? std::string()
                       : "must be odd, from " + std::to_string(nec::minSegments) + " to " +
                             std::to_string(nec::maxSegments) + ", so that the source sits on a centre segment";
          },
          ""))
      ->type_name("N");
}

// Only words the rule, for the help and the deck's comments; it computes no segment count. The
// wording must therefore be changed together with the rule it describes.
std::string segmentsRule(int segments) {
  if (segments != 0) return std::to_string(segments) + " on every element";
  return "odd, 41 per half wave at the highest frequency, no segment shorter than 8 radii, at least 21 per half "
         "wave, " +
         std::to_string(nec::minSegments) + " to " + std::to_string(nec::maxSegments) + " on an element";
}

nec::Deck designDeck(const LoadedDesign& d, const nec::DeckFrequencies& frequencies, int segments,
                     double patternStepDeg, const engine::GroundOptions& ground) {
  nec::DeckRequest request;
  std::string title = designTitle(d);
  for (char& c : title) {
    if (c == '\r' || c == '\n') c = ' ';  // a comment card is one line
  }
  request.comments = {"LOBECAD " + std::string(programVersion()) + ": " + title,
                      "Elements along y, boom along x, reflector at x = 0, forward is +x; metres",
                      "Segments: " + segmentsRule(segments),
                      ground.overGround()
                          ? "Patterns: elevation, theta 0-90 at phi 0 (forward) and phi 180 (backward)"
                          : "Patterns: E-plane theta 90 phi 0-360, H-plane phi 0 theta 0-360 (forward at theta 90)"};
  if (ground.overGround()) {
    nec::DeckGround g;
    g.perfect = ground.kind == engine::GroundKind::perfect;
    g.heightM = ground.heightM;
    g.permittivity = ground.permittivity;
    g.conductivity = ground.conductivity;
    // The ground stays unset in free space, so its presence tells the deck writer which case it
    // has.
    request.ground = g;
    request.comments.emplace_back(g.perfect ? "Ground: perfect (GN 1)"
                                            : "Ground: real, reflection-coefficient approximation (GN 0)");
  }
  request.frequencies = frequencies;
  request.segments = segments;
  request.patternStepDeg = patternStepDeg;
  engine::ElementGeometry geometry = exactGeometry(d.design);
  for (int e = 1; e <= d.design.elementCount; ++e) {
    // A .yagi file's tapered element, wire by wire, its tubes as the file has them.
    if (d.geometry.taper[e].count < 2) continue;
    // Length, radius and taper are replaced together, because they describe the same element;
    // mixing them with the values from exactGeometry would give wires that do not fit each other.
    // Elements with a taper count below 2 keep what exactGeometry gave.
    geometry.halfLength[e] = d.geometry.halfLength[e];
    geometry.radius[e] = d.geometry.radius[e];
    geometry.taper[e] = d.geometry.taper[e];
  }
  return nec::writeDeck(geometry, d.design.elementCount, request);
}

void addNec2cTimeoutOption(CLI::App& command, int& seconds) {
  // The default shown here is help text and does not set seconds, so the caller's variable must
  // start at the same value.
  command.add_option("--timeout", seconds, "How long nec2c may run before it is stopped, in seconds")
      ->check(CLI::Range(1, 86400))
      ->type_name("SECONDS")
      ->default_str(std::to_string(nec::Nec2cProgram{}.timeoutSeconds));
}

std::string runNec2cShowingProgress(const std::string& deck, int timeoutSeconds) {
  ProgressLine line;
  nec::Nec2cProgram program;
  program.timeoutSeconds = timeoutSeconds;
  if (line.shown()) {
    // The callback holds a reference to line, which is valid because the run ends before this
    // function returns. Without a visible progress line no callback is set.
    program.waiting = [&line, timeoutSeconds](double seconds) {
      line.update("nec2c running," + core::formatPicture("#####.#", seconds) + " s of " +
                  std::to_string(timeoutSeconds) + " s allowed (--timeout)");
    };
  }
  return nec::runNec2c(deck, program);
}

void raiseNecFailure(const std::string& where, const nec::NecError& error) {
  // A refused deck is blamed on the design, so it is reported at the caller's place; the other
  // failures name nec2c. A new kind of failure without a case here would end as a system failure.
  switch (error.failure()) {
    case nec::NecFailure::refusedDeck: throw CommandError(ExitCode::badInput, where, error.what());
    case nec::NecFailure::missingNec2c: throw CommandError(ExitCode::helperMissing, "nec2c", error.what());
    case nec::NecFailure::nec2cFailed:
    case nec::NecFailure::unreadableRun: break;
  }
  throw CommandError(ExitCode::system, "nec2c", error.what());
}

}  // namespace lobecad::cli
