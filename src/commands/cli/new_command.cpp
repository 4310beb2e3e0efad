/*
 * Works out a starting Yagi from a frequency and either an element count or a boom length, and
 * writes it as a design file. The rule works in wavelengths, so the options are converted to
 * wavelengths on the way in and the results back to the chosen units on the way out. The tube
 * diameter is settled and checked first, because the element lengths depend on it. Then the count
 * is fixed, and the design table is filled with texts rounded to the unit's decimals.
 */
#include "cli/new_command.h"

#include <cmath>
#include <ctime>

#include "cli/command_error.h"
#include "cli/long_yagi.h"
#include "cli/number_options.h"
#include "cli/output_file.h"
#include "cli/run_settings.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "engine/light_speed.h"
#include "formats/design_file.h"

namespace lobecad::cli {

namespace {

// Zero in elements, boom or diameter means not given: the option checks refuse a typed zero, so
// run can tell the cases apart by value.
struct NewOptions {
  double frequency = 0;
  int elements = 0;
  double boom = 0;
  double diameter = 0;
  std::string units = "m";
  OutputTarget target;
};

struct Units {
  const char* name;
  const char* code;
  double lengthMetres;    // metres per length unit
  double diameterMetres;  // metres per diameter unit
  int lengthDecimals;
  int diameterDecimals;
  const char* diameterName;
};

// Metres go with diameters in centimetres and feet with diameters in inches, hence the two
// separate factors. A name added here must also be added to the list that --units accepts.
constexpr Units unitTable[] = {
    {"m", "M", 1, 0.01, 4, 2, "cm"},
    {"cm", "C", 0.01, 0.01, 2, 2, "cm"},
    {"ft", "E", 0.3048, 0.0254, 4, 3, "in"},
    {"in", "I", 0.0254, 0.0254, 3, 3, "in"},
};

const Units& unitsNamed(const std::string& name) {
  for (const Units& u : unitTable)
    if (name == u.name) return u;
  // The names --units accepts are all in the table, so this is not reached from the command line.
  return unitTable[0];
}

// "1.0123", "0.875", "2": at most `decimals` places, no trailing zeros.
std::string cellText(double value, int decimals) { return core::fixedText(value, decimals); }

// Two significant digits: a tube size a person would buy.
double roundedTube(double value) {
  // The scale is the place of the second digit. For 1.0388 the logarithm's floor is 0, so the
  // scale is 0.1 and the result 1.0; for 0.873 the floor is -1, the scale 0.01 and the result
  // 0.87. The value must be above 0 for the logarithm.
  const double scale = std::pow(10.0, std::floor(std::log10(value)) - 1);
  return std::round(value / scale) * scale;
}

[[noreturn]] void usage(const std::string& where, const std::string& message) {
  throw CommandError(ExitCode::usage, where, message);
}

void run(const NewOptions& o, Streams& streams) {
  // Checked before any calculation, so that an unusable output is reported first.
  checkOutputTarget(o.target);
  const Units& u = unitsNamed(o.units);
  const double wavelength = engine::lightSpeed / o.frequency;  // metres
  // The default is 0.005 wavelengths. At 144.3 MHz the wavelength is about 2.078 m, which gives
  // 1.039 cm, rounded to 1.0 cm. Rounding to two digits moves it by 5 percent at most, so it stays
  // well inside the range named in the message below; a refusal comes from a typed diameter.
  const double diameter = o.diameter > 0 ? o.diameter : roundedTube(0.005 * wavelength / u.diameterMetres);
  const double diameterWaves = diameter * u.diameterMetres / wavelength;
  if (diameterWaves < minDiameterWavelengths || diameterWaves > maxDiameterWavelengths) {
    usage("--diameter",
          cellText(diameter, u.diameterDecimals + 2) + " " + u.diameterName + " is " + cellText(diameterWaves, 4) +
              " wavelengths at " + mhzText(o.frequency) + " MHz; the rule holds from 0.001 to 0.02 (" +
              cellText(minDiameterWavelengths * wavelength / u.diameterMetres, u.diameterDecimals + 1) + " to " +
              cellText(maxDiameterWavelengths * wavelength / u.diameterMetres, u.diameterDecimals) + " " +
              u.diameterName + ")");
  }
  // A count from --elements has already been held to the allowed range by its option check; one
  // derived from --boom is checked here at both ends.
  int count = o.elements;
  if (count == 0) {
    const double boomWaves = o.boom * u.lengthMetres / wavelength;
    count = longYagiElementsOn(boomWaves);
    // Reflector and driven element are the first two, so fewer than 3 means that no director fits.
    if (count < 3)
      usage("--boom", cellText(o.boom, u.lengthDecimals) + " " + u.name + " holds no director at " +
                          mhzText(o.frequency) + " MHz; the first stands " +
                          cellText(longYagiBoom(3) * wavelength / u.lengthMetres, u.lengthDecimals) + " " + u.name +
                          " from the reflector");
    if (count > engine::maxElements)
      usage("--boom", cellText(o.boom, u.lengthDecimals) + " " + u.name + " holds " + std::to_string(count) +
                          " elements, more than a design's 20; the 20th stands " +
                          cellText(longYagiBoom(engine::maxElements) * wavelength / u.lengthMetres, u.lengthDecimals) +
                          " " + u.name + " from the reflector");
  }
  // This is the boom the chosen count takes, not the length typed with --boom, which may be longer
  // than the last element needs.
  const double boomWaves = longYagiBoom(count);
  // The rule was made for long booms; a short one works, but it is not the
  // rule's ground.
  if (boomWaves < 2)
    warn("new", "DL6WU's rule is made for booms of 2 wavelengths and more; " + std::to_string(count) +
                    " elements take " + cellText(boomWaves, 2) + " wavelengths");

  engine::DesignTable design;
  design.elementCount = static_cast<std::int16_t>(count);
  // The code must be in place before applyUnitCode is called on the table.
  design.unitCode = u.code;
  design.applyUnitCode();
  const std::vector<LongYagiElement> elements = longYagi(count, diameterWaves);
  for (int e = 1; e <= count; ++e) {
    // The vector counts from 0, the design table from 1.
    const LongYagiElement& element = elements[static_cast<std::size_t>(e - 1)];
    using engine::DesignColumn;
    design.text(e, DesignColumn::length) = cellText(element.length * wavelength / u.lengthMetres, u.lengthDecimals);
    // The spacing column takes the element's position as it is; no difference between neighbours
    // is formed.
    design.text(e, DesignColumn::spacing) =
        e == 1 ? "0" : cellText(element.position * wavelength / u.lengthMetres, u.lengthDecimals);
    // One place more than the unit's usual number: in inches that makes four, so a 0.1875 in tube
    // is written in full.
    design.text(e, DesignColumn::diameter) = cellText(diameter, u.diameterDecimals + 1);
  }
  writeOutput(o.target, formats::writeDesignFile(design, core::localCalendarTime(std::time(nullptr))), streams.out);
}

// The design's size: --elements or --boom.
void checkSize(const CLI::App& command, NewOptions& /*options*/) {
  // Refuses neither option being given; the excludes below refuses both together. With the two
  // checks run has exactly one of them to go by.
  if (command.count("--elements") == 0 && command.count("--boom") == 0)
    throw CLI::RequiredError("--elements or --boom");
}

}  // namespace

void addNewCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, o] =
      addSubcommand(program, chosen, "new",
                    "A starting design by the DL6WU long-Yagi rule (spacings from his table, lengths from his curves), "
                    "as a design file (.INP) to analyse, sweep or optimize; for example lobecad new -f 144.3 -n 10 -o "
                    "10EL2M.INP, then lobecad analyse 10EL2M.INP -f 144.3",
                    run, checkSize);
  addFrequencyOption(command, "-f,--frequency", o.frequency, "The band centre, in MHz")->required();
  CLI::Option* elements = command
                              .add_option("-n,--elements", o.elements,
                                          "The number of elements, 3 to 20 (reflector, driven element, directors)")
                              ->check(CLI::Range(3, engine::maxElements))
                              ->type_name("N");
  CLI::Option* boom = addNumberOption(command, "--boom", o.boom,
                                      "Instead of --elements: the boom length in the length unit; the "
                                      "design takes as many elements as the boom holds")
                          ->check(aboveZero("the boom must be longer than 0"))
                          ->type_name("LENGTH");
  elements->excludes(boom);
  addNumberOption(command, "--diameter", o.diameter,
                  "The tube diameter of every element, in the diameter unit (cm, or in with --units ft or in); "
                  "by default half a hundredth of the wavelength")
      ->check(aboveZero("a diameter must be above 0"))
      ->type_name("D");
  command.add_option("--units", o.units, "Lengths and diameters: m (and cm), cm, ft (and in) or in")
      ->check(CLI::IsMember({"m", "cm", "ft", "in"}).description(""))
      ->type_name("m|cm|ft|in")
      ->default_str("m");
  addOutputOptions(command, o.target, "the design file (.INP)");
}

}  // namespace lobecad::cli
