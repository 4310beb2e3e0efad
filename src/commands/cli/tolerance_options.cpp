/*
 * Turns the tolerance texts of the command line into metres and holds them to limits set by the
 * loaded design. The texts are kept as typed at parsing, because a number without a unit has no
 * meaning until the design's unit system is known. buildTolerances does the conversion through
 * toleranceInMetres, names the option at fault in its errors, and returns lengths and diameters as
 * full measures, not halves.
 */
#include "cli/tolerance_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "cli/command_error.h"
#include "cli/number_options.h"

namespace lobecad::cli {

namespace {

using optimize::BuildDimension;

[[noreturn]] void usage(const std::string& option, const std::string& message) {
  throw CommandError(ExitCode::usage, option, message);
}

std::string millimetres(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", metres * 1000);
  return std::string(text) + " mm";
}

}  // namespace

// Splits the text at its trailing letters, reads the number before them and scales it by the unit.
// "0.1in" gives "0.1" and "in", so 0.1 * 0.0254 = 0.00254 m; "2 mm" works too, as blanks before
// the unit are dropped. Bad input throws std::invalid_argument, which buildTolerances turns into a
// usage error.
double toleranceInMetres(const std::string& text, engine::UnitSystem unit, BuildDimension dimension) {
  std::size_t end = text.size();
  while (end > 0 && std::isalpha(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string number = text.substr(0, end);
  std::string unitName = text.substr(end);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  std::transform(unitName.begin(), unitName.end(), unitName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!isNumberText(number))
    throw std::invalid_argument("wants a length with its unit, as 2mm, 0.1in or 0.5 in the design's unit, not \"" +
                                text + "\"");
  const double value = numberValue(number);
  if (!std::isfinite(value)) throw std::invalid_argument("too large a number: \"" + text + "\"");
  // Written as a negated comparison, so that a NaN would be refused as well.
  if (!(value >= 0)) throw std::invalid_argument("a tolerance is 0 or more, not \"" + text + "\"");
  // The engine's conversions give a half length and a radius, so both are doubled back to a full
  // length and a diameter; a position is used as it is.
  if (unitName.empty()) {
    switch (dimension) {
      case BuildDimension::length: return 2 * engine::halfLengthInMetres(unit, value);
      case BuildDimension::position: return engine::positionInMetres(unit, value);
      case BuildDimension::diameter: break;
    }
    return 2 * engine::radiusInMetres(unit, value);
  }
  struct Unit {
    const char* name;
    double metres;
  };
  static constexpr Unit units[] = {{"mm", 0.001}, {"cm", 0.01}, {"m", 1}, {"in", 0.0254}, {"ft", 0.3048}};
  for (const Unit& u : units)
    if (unitName == u.name) return value * u.metres;
  // Quotes the unit from the original text, so the user sees it as typed and not in lower case.
  throw std::invalid_argument("unknown unit \"" + text.substr(end) + "\" in \"" + text + "\" (mm, cm, m, in or ft)");
}

optimize::BuildTolerances buildTolerances(const ToleranceTexts& texts, const LoadedDesign& d) {
  const auto parsed = [&](const std::string& option, const std::string& text, BuildDimension dimension) {
    try {
      // toleranceInMetres does not know which option its text came from; the catch adds the name.
      return toleranceInMetres(text, d.design.unitSystem, dimension);
    } catch (const std::invalid_argument& e) {
      usage(option, e.what());
    }
  };
  optimize::BuildTolerances t;
  t.length = parsed("--length", texts.length, BuildDimension::length);
  t.position = parsed("--spacing", texts.spacing, BuildDimension::position);
  t.diameter = parsed("--diameter", texts.diameter, BuildDimension::diameter);

  const engine::ElementGeometry& g = d.geometry;
  const int n = d.design.elementCount;
  // The arrays are read from index 1, so element 1 seeds the minima and the design needs at least
  // one element. A closest below 0 means that no gap has been measured yet.
  double shortest = 2 * g.halfLength[1], thinnest = 2 * g.radius[1], closest = -1;
  for (int e = 2; e <= n; ++e) {
    const auto i = static_cast<std::size_t>(e);
    shortest = std::min(shortest, 2 * g.halfLength[i]);
    thinnest = std::min(thinnest, 2 * g.radius[i]);
    // Element 2's gap is measured from 0, the place element 1 is taken to have, without reading
    // position[1].
    const double gap = std::fabs(g.position[i] - (e == 2 ? 0.0 : g.position[i - 1]));
    closest = closest < 0 ? gap : std::min(closest, gap);
  }
  // The limit itself is refused: with a shortest element of 900 mm, 89 mm passes and 90 mm does
  // not. For the diameter the limit is a fifth, so a 10 mm element needs less than 2 mm.
  if (!(t.length < shortest / 10))
    usage("--length", texts.length + " is not below a tenth of the shortest element, " + millimetres(shortest));
  if (!(t.diameter < thinnest / 5))
    usage("--diameter", texts.diameter + " is not below a fifth of the thinnest element, " + millimetres(thinnest));
  // A tolerance of 0 skips this test, so it passes even where two elements share one position.
  if (t.position > 0 && !(t.position < closest / 10))
    usage("--spacing",
          texts.spacing + " is not below a tenth of the closest two elements' spacing, " + millimetres(closest));
  return t;
}

std::string distributionName(optimize::ErrorDistribution d) {
  return d == optimize::ErrorDistribution::uniform ? "uniform" : "normal";
}

std::string errorsText(const optimize::BuildTolerances& t, optimize::ErrorDistribution d) {
  const bool uniform = d == optimize::ErrorDistribution::uniform;
  return std::string(uniform ? "uniform errors up to " : "normal errors, standard deviation ") + millimetres(t.length) +
         " in length, " + millimetres(t.position) + " in position, " + millimetres(t.diameter) + " in diameter";
}

void addToleranceOptions(CLI::App& command, ToleranceTexts& texts) {
  command.add_option("--length", texts.length, "Tolerance of every element's length")
      ->type_name("LENGTH")
      ->default_str("2mm");
  command.add_option("--spacing", texts.spacing, "Tolerance of every element's position along the boom")
      ->type_name("LENGTH")
      ->default_str("3mm");
  command.add_option("--diameter", texts.diameter, "Tolerance of every element's diameter")
      ->type_name("LENGTH")
      ->default_str("0.1mm");
  command
      .add_option_function<std::string>(
          "--distribution",
          [&texts](std::string name) {
            // The check below accepts any case, so the name is lowered before it is compared.
            // Whatever is not normal becomes uniform, the only other name the check lets through.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            texts.distribution =
                name == "normal" ? optimize::ErrorDistribution::normal : optimize::ErrorDistribution::uniform;
          },
          "uniform: within plus or minus the tolerance; normal: the tolerance is one standard deviation")
      ->check(CLI::IsMember({"uniform", "normal"}, CLI::ignore_case).description(""))
      ->type_name("uniform|normal")
      ->default_str("uniform");
}

void addSeedOption(CLI::App& command, std::uint64_t& seed, const std::string& help) {
  command.add_option("--seed", seed, help)
      ->type_name("N")
      ->default_str("1")
      ->check(CLI::Validator(
          [](std::string& t) { return t.find('-') == std::string::npos ? "" : "a whole number 0 or more, not " + t; },
          ""));
}

}  // namespace lobecad::cli
