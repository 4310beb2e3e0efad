/*
 * Checks the frequency, line impedance and band options, and words a loaded design for titles,
 * JSON and messages. The option functions hand the caller's variables to the parser by reference,
 * so those must outlive it. The band is kept as raw text by addBandOptions and becomes numbers
 * only in parseBandRange. Messages word a frequency through mhzText, which whereAt uses too, so
 * the same frequency reads alike in each of them.
 */
#include "cli/study_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/design_checks.h"
#include "cli/command_error.h"
#include "cli/model_options.h"
#include "cli/number_options.h"
#include "core/number_text.h"
#include "core/picture.h"

namespace lobecad::cli {

namespace {

// An empty string tells CLI11 that the value passes; other text becomes the error. Infinity and
// NaN are refused along with zero and negative numbers. The name is captured by value because the
// validator outlives this call.
CLI::Validator positive(const std::string& what) {
  return CLI::Validator(
      [what](std::string& text) {
        const double v = numberValue(text);
        return std::isfinite(v) && v > 0 ? std::string() : what + " must be above 0, not " + text;
      },
      "");
}

}  // namespace

CLI::Option* addFrequencyOption(CLI::App& command, const std::string& names, double& value, const std::string& help) {
  return addNumberOption(command, names, value, help)->check(positive("a frequency"))->type_name("MHZ");
}

// The two checks overlap but are both needed: 1e-310 is above 0 and passes the first, yet lies
// below the smallest normal double, about 2.2e-308, and fails the second. The default string only
// feeds the help text; without --z0 the variable keeps the value its caller gave it.
CLI::Option* addLineImpedanceOption(CLI::App& command, double& z0) {
  return addNumberOption(command, "--z0", z0, "The line impedance for VSWR and return loss, in ohms")
      ->check(positive("the line impedance"))
      ->check(CLI::Validator(
          [](std::string& text) {
            // Below the normal doubles every VSWR is rounding.
            return numberValue(text) >= std::numeric_limits<double>::min()
                       ? std::string()
                       : "\"" + text + "\" is too small a line impedance";
          },
          ""))
      ->type_name("OHMS")
      ->default_str("50");
}

BandRange parseBandRange(const std::string& text, const std::string& where) {
  // This always throws, so the code after a call to it can count on the tested condition being
  // false.
  const auto usage = [&where](const std::string& message) { throw CommandError(ExitCode::usage, where, message); };
  const auto colon = text.find(':');
  // Without a colon this takes the whole text, which does no harm because the missing colon is
  // refused below before either part is used.
  const std::string low = text.substr(0, colon);
  const std::string high = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (colon == std::string::npos || !isNumberText(low) || !isNumberText(high)) {
    usage("--band wants LOW:HIGH in MHz, as 144:146, not \"" + text + "\"");
  }
  BandRange b{numberValue(low), numberValue(high)};
  // Testing the high edge alone is enough: an infinite low edge cannot pass the ordering test that
  // follows once the high edge is finite.
  if (!std::isfinite(b.high)) usage("--band " + text + ": too large a number");
  // The comparisons are negated so that NaN fails them too. Equal edges pass, so 144:144 is a band
  // of one frequency.
  if (!(b.low > 0) || !(b.high >= b.low)) usage("--band " + text + ": the band must be above 0 MHz, low to high");
  return b;
}

void addBandOptions(CLI::App& command, std::string& band, int& points) {
  command.add_option("--band", band, "The band in MHz, LOW:HIGH, as 144:146")->required()->type_name("LOW:HIGH");
  command.add_option("--points", points, "Frequencies across the band, edges included")
      ->check(CLI::Range(1, 20))
      ->type_name("N")
      ->default_str("5");
}

CLI::Option* addDesignAndFrequency(CLI::App& command, FrequencyStudyOptions& options) {
  addDesignArgument(command, options.design);
  return addFrequencyOption(command, "-f,--frequency", options.frequency, "The frequency in MHz");
}

// The option and output checks come before the load, so a bad command line is refused before
// standard input is read.
LoadedDesign loadFrequencyStudy(const FrequencyStudyOptions& options, std::istream& standardInput) {
  checkModelOptions(options.model);
  checkOutputTarget(options.output.target);
  LoadedDesign d = loadDesign(options.design, standardInput);
  checkDesignFrequencies(d, {options.frequency}, options.model.model == engine::AnalysisModel::emf);
  return d;
}

std::string mhzText(double frequency) {
  // Beyond the picture, the number's own short text: no frequency prints as
  // three hundred digits or as a misleading 0.000.
  const double magnitude = std::fabs(frequency);
  // Below 1e9 the text takes at most 15 characters with its sign, so the buffer cannot overflow;
  // 1296 gives "1296.000".
  if (magnitude >= 1000 && magnitude < 1e9) {
    // Past the picture's three places, as wide as it needs (1296.000).
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", frequency);
    return buffer;
  }
  // The bound 0.0005 is half of the picture's last place: 0.0004 would round to 0.000 and gets its
  // own short text instead. Zero itself goes on to the picture.
  if (magnitude != 0 && (magnitude < 0.0005 || magnitude >= 1e9)) return core::exactNumber(frequency);
  return core::trimmedPicture("###.###", frequency);
}

std::string plainNumber(double value) {
  std::string text = core::numberToText(value);
  // A text of blanks alone would become empty, since erasing up to npos removes everything. A
  // minus sign stays.
  return text.erase(0, text.find_first_not_of(' '));
}

std::string whereAt(const LoadedDesign& d, double frequency, const std::string& what) {
  return d.where + ": " + (what.empty() ? std::string() : what + " ") + "at " + mhzText(frequency) + " MHz";
}

std::string designTitle(const LoadedDesign& d) {
  // The file's name and the design's words are shown, never sent to the terminal as they are.
  const std::string lengths = d.beam ? "electrical lengths in " : "lengths in ";
  std::string title = printableText(d.where) + ": " + std::to_string(d.design.elementCount) + " element Yagi, " +
                      lengths + printableText(unitText(d.design.lengthUnitLabel)) + ", diameters in " +
                      printableText(unitText(d.design.diameterUnitLabel));
  // A .yagi file's beam is analysed as uniform elements without the boom: the
  // title says so wherever a figure of it is shown.
  if (d.beam && std::any_of(d.beam->elements.begin(), d.beam->elements.end(), engine::tapered))
    title += ", tapered elements as their uniform equivalents";
  return title;
}

Json designJson(const LoadedDesign& d) {
  Json design;
  design["file"] = d.where;
  design["element_count"] = d.design.elementCount;
  design["unit_code"] = d.design.unitCode;
  design["length_unit"] = unitText(d.design.lengthUnitLabel);
  design["diameter_unit"] = unitText(d.design.diameterUnitLabel);
  // These three keys exist only for a beam file, so a reader must test for them. With a beam,
  // tapered_as_uniform is written as false when no element is tapered.
  if (d.beam) {
    design["name"] = d.beam->name;
    design["electrical_lengths"] = true;
    design["tapered_as_uniform"] = std::any_of(d.beam->elements.begin(), d.beam->elements.end(), engine::tapered);
  }
  return design;
}

}  // namespace lobecad::cli
