#pragma once
// The command line looks at a design before it analyses it, so that a design
// the method cannot compute is refused with its cause in the design's own
// terms (which cell, which elements, which frequency) instead of a failure
// deep in the arithmetic or a nonsense figure.
#include <string>
#include <string_view>
#include <vector>

#include "cli/design_input.h"
#include "engine/analysis_model.h"
#include "engine/design.h"
#include "engine/line_match.h"

namespace lobecad::cli {

// "element 3 (director 1)".
std::string elementText(int element);
// "ft", "in", "m", "cm": a unit label as the command line writes it.
std::string unitText(const std::string& label);

// The cells of the design file, as the screens read them: a cell that holds no
// number, a number past the double range, a zero or a negative length or
// diameter is refused (exit code 2) naming its line; a number followed by other
// text ("31.4ft", "35.1.2") is read as the screens read it, with a warning, or
// refused under --strict.
void checkDesignCells(const LoadedDesign& design, std::string_view fileBytes);

// Elements whose tubes meet or overlap (spacing below the sum of their radii)
// and tubes too thick for the method are refused, exit code 2.
void checkDesignGeometry(const LoadedDesign& design);

// Frequencies at which an element is too long or too short for either model,
// or stands too far from the reflector, are refused, exit code 3; so, when the
// induced-EMF model is among those that will analyse, is an element a whole
// number of wavelengths long, where that model's feed current vanishes and its
// figures are meaningless (the method of moments computes it).
void checkDesignFrequencies(const LoadedDesign& design, const std::vector<double>& frequenciesMhz, bool inducedEmf);

// The method of moments cuts a tapered element at every step, so it needs at
// least 2 x its tubes a side - 1 basis functions: a --basis below it, or the
// default below it, is refused with the count to ask for (exit status 1).
void checkTubeBasis(const LoadedDesign& design, const engine::ModelOptions& options);

// The VSWR and return loss against the line; a line impedance that leaves no
// finite VSWR is a usage error of --z0.
engine::LineMatch lineMatch(double resistance, double reactance, double z0);

// A geometry without the noise of the unit factors' single precision: the
// table's values times the exact factors, for files other programs read.
engine::ElementGeometry exactGeometry(const engine::DesignTable& design);

// The value rounded to twelve significant digits: a sum of typed values
// without the digits of its rounding (27.56, not 27.560000000000002).
double withoutNoise(double value);

}  // namespace lobecad::cli
