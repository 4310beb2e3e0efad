#pragma once
// "lobecad cut DESIGN": the cutting list a builder works from: each element's
// tubes with their overlaps, its physical length tip to tip after the boom's
// correction, its place on the boom, and the boom's length; as text, CSV, JSON
// or a PDF sheet with a dimensioned drawing of the beam.
#include "cli/subcommands.h"

namespace lobecad::cli {

void addCutCommand(CLI::App& program, CommandAction& chosen);

// "430 5/16\"": inches to the nearest sixteenth, the fraction in lowest terms.
std::string inchesAndSixteenths(double inches);

}  // namespace lobecad::cli
