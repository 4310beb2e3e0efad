#pragma once
// "lobecad tolerance DESIGN.INP --band LOW:HIGH": what building errors do to
// the band's goals, as percentiles over many random builds, and which
// dimensions' errors matter most.
#include <string>

#include "cli/subcommands.h"
#include "engine/design.h"
#include "optimize/build_tolerance.h"

namespace lobecad::cli {

void addToleranceCommand(CLI::App& program, CommandAction& chosen);

// A tolerance as typed, "2mm", "3 mm", "0.1in", "0.5", in metres: a unit of
// mm, cm, m, in or ft (any letter case), or none for the design's own unit of
// that quantity (its length unit for a length or a position, its diameter unit
// for a diameter). Raises std::invalid_argument with a message for the user.
double toleranceInMetres(const std::string& text, engine::UnitSystem unit, optimize::BuildDimension dimension);

}  // namespace lobecad::cli
