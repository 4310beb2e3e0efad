#pragma once
// The building errors as typed, shared by "lobecad tolerance" and
// "lobecad optimize --robust": --length, --spacing, --diameter and
// --distribution, read into metres and checked against the design.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "cli/design_input.h"
#include "engine/design.h"
#include "optimize/build_tolerance.h"

namespace lobecad::cli {

struct ToleranceTexts {
  std::string length = "2mm";
  std::string spacing = "3mm";
  std::string diameter = "0.1mm";
  optimize::ErrorDistribution distribution = optimize::ErrorDistribution::uniform;
};

// --length, --spacing, --diameter (LENGTH, 2mm, 3mm and 0.1mm by default) and
// --distribution uniform|normal.
void addToleranceOptions(CLI::App& command, ToleranceTexts& texts);

// --seed N, the seed of the random builds (1 by default), a whole number 0 or more.
void addSeedOption(CLI::App& command, std::uint64_t& seed, const std::string& help);

// A tolerance as typed, "2mm", "3 mm", "0.1in", "0.5", in metres: a unit of
// mm, cm, m, in or ft (any letter case), or none for the design's own unit of
// that quantity (its length unit for a length or a position, its diameter unit
// for a diameter). Raises std::invalid_argument with a message for the user.
double toleranceInMetres(const std::string& text, engine::UnitSystem unit, optimize::BuildDimension dimension);

// The three tolerances in metres. A usage error at the option for one that
// does not read, or that could make a build no design: a length error not
// below a tenth of the shortest element, a diameter error not below a fifth of
// the thinnest, a position error not below a tenth of the closest two
// elements' spacing (no length, diameter or gap reaches 0 within four standard
// deviations of a normal error).
optimize::BuildTolerances buildTolerances(const ToleranceTexts& texts, const LoadedDesign& design);

// "uniform" or "normal".
std::string distributionName(optimize::ErrorDistribution distribution);

// "uniform errors up to 2 mm in length, 3 mm in position, 0.1 mm in diameter"
// or "normal errors, standard deviation 2 mm in length, ...".
std::string errorsText(const optimize::BuildTolerances& tolerances, optimize::ErrorDistribution distribution);

}  // namespace lobecad::cli
