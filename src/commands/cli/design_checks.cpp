/*
 * Looks over a loaded design and the chosen options before the analysis, and throws CommandError
 * at the first thing the methods cannot take. checkDesignCells walks the raw file bytes again to
 * learn which line each cell stands on, while the other checks work from the parsed table and its
 * geometry. Text after a number is only a warning unless runSettings().strict is set. The
 * remaining functions round values, for the messages and for geometry that goes to other programs.
 */
#include "cli/design_checks.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/command_error.h"
#include "cli/model_options.h"
#include "cli/run_settings.h"
#include "cli/study_options.h"
#include "core/number_text.h"
#include "core/runtime_error.h"
#include "core/text_number.h"
#include "engine/analysis.h"
#include "engine/light_speed.h"
#include "engine/mom_elements.h"
#include "formats/text_items.h"

namespace lobecad::cli {

namespace {

using engine::DesignColumn;

// The diameter case leaves the switch for the last return, so a name comes back on every path.
const char* columnName(DesignColumn column) {
  switch (column) {
    case DesignColumn::length: return "length";
    case DesignColumn::spacing: return "spacing";
    case DesignColumn::diameter: break;
  }
  return "diameter";
}

// A cell as the screens read it: the leading number and whatever follows it.
struct CellNumber {
  bool any = false;  // a digit was read
  double value = 0;
  std::string_view rest;  // the text after the number, without trailing blanks
};

// The value comes from core::textToNumber; the scan beside it only finds where the number ends.
// "31.4ft" leaves "ft" as the rest, and "35.1.2" leaves ".2", since a second point ends the
// number.
CellNumber readCell(std::string_view text) {
  CellNumber cell;
  cell.value = core::textToNumber(text);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '-') ++i;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      cell.any = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A complete exponent is part of the number, as the reader takes it.
  if (cell.any && i < text.size() && std::string_view("dDeE").find(text[i]) != std::string_view::npos) {
    // The letter belongs to the number only if a digit follows, with or without a sign: "2e3" is
    // taken whole, while "2e+" leaves "e+" as the rest.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      i = j;
    }
  }
  std::string_view rest = text.substr(std::min(i, text.size()));
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  // With no digit at all, the whole cell counts as the rest, blanks included.
  cell.rest = cell.any ? rest : text;
  return cell;
}

// The line of each cell of the record that the reader keeps (the last one).
struct CellLines {
  // The line on which the count stands; 0 means that no complete record was found.
  int count = 0;
  std::string countText;
  // Elements count from 1, so slot 0 stays unused and each row needs one place more. A 0 means the
  // line is not known, and messages then leave it out.
  std::array<std::array<int, engine::maxElements + 1>, engine::designColumns.size()> cell{};  // [column][element]
  int& line(int element, DesignColumn column) { return cell.at(static_cast<std::size_t>(column)).at(element); }
  int line(int element, DesignColumn column) const { return cell.at(static_cast<std::size_t>(column)).at(element); }
};

// Walks the file in the order of its items: the count, the unit code, the cells column by column,
// then two more items. Each complete record replaces the one before; a broken one ends the walk
// and leaves the lines of the last complete record.
CellLines cellLines(std::string_view bytes) {
  CellLines lines;
  formats::ItemReader reader(bytes);
  std::size_t scanned = 0;
  int line = 1;
  // Gives the line of the item about to be read, so it must be called before next(). The scanned
  // offset carries over between calls, so the bytes are gone through only once however many cells
  // there are.
  const auto lineOfNext = [&] {
    const std::size_t at = std::min(reader.position(), bytes.size());
    for (; scanned < at; ++scanned) {
      // A CR followed by LF is passed over and its LF counted, so the pair makes one line; a CR
      // alone makes one too.
      if (bytes[scanned] == '\n' ||
          (bytes[scanned] == '\r' && (scanned + 1 >= bytes.size() || bytes[scanned + 1] != '\n')))
        ++line;
    }
    return line;
  };
  do {
    CellLines record;
    record.count = lineOfNext();
    const auto countText = reader.next();
    if (!countText) break;
    const double count = std::nearbyint(core::textToNumber(*countText));
    // Written as a negation so that a NaN fails as well. It also keeps the element index inside
    // the arrays.
    if (!(count >= 2 && count <= engine::maxElements)) break;
    record.countText = *countText;
    if (!reader.next()) break;  // the unit code
    bool whole = true;
    // The file holds all elements of one column before the next column begins.
    for (std::size_t c = 0; c < engine::designColumns.size() && whole; ++c) {
      for (int element = 1; element <= static_cast<int>(count) && whole; ++element) {
        record.line(element, engine::designColumns.at(c)) = lineOfNext();
        whole = reader.next().has_value();
      }
    }
    if (!whole || !reader.next() || !reader.next()) break;
    // Copied only here, so a record that breaks off never mixes its lines with those of an earlier
    // one.
    lines = record;
  } while (!reader.atEnd());
  return lines;
}

// "0.5", "31.4": the value as a person writes it.
std::string valueText(double value) {
  // Also catches negative zero, which would otherwise print with a sign.
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  // Outside this range plain decimals grow long, so exactNumber writes the value; the negated test
  // sends a NaN there too. Inside it the shortest form fits the buffer easily.
  if (!(magnitude >= 1e-6 && magnitude < 1e12)) return core::exactNumber(value);
  char buffer[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

// A difference or sum of typed values, without the digits of its rounding.
std::string roundedText(double value) {
  // Nine digits hide the noise of the arithmetic: 0.1 + 0.2 prints as 0.3.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return valueText(std::strtod(buffer, nullptr));
}

// Every refusal of a cell or of the geometry goes through here, so they share one exit code and
// one error code.
[[noreturn]] void refuse(const std::string& where, const std::string& message) {
  throw CommandError(ExitCode::badInput, where, message, core::errc::badDesignFile);
}

// The shortest decimal of twelve significant digits: enough for any value
// typed in a table times a unit factor, and free of the factor's noise.
double tidy(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.12g", value);
  return std::strtod(buffer, nullptr);
}

// A ratio for a message: four digits say enough.
std::string fewDigits(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

}  // namespace

// Infinities and NaN come back unchanged instead of going through text.
double withoutNoise(double value) { return std::isfinite(value) ? tidy(value) : value; }

// Numbers count from 1, so the first director is element 3.
std::string elementText(int element) {
  const std::string number = "element " + std::to_string(element);
  if (element == 1) return number + " (reflector)";
  if (element == 2) return number + " (driven)";
  return number + " (director " + std::to_string(element - 2) + ")";
}

// A label that is not in the list comes back as it is.
std::string unitText(const std::string& label) {
  if (label == "ft.") return "ft";
  if (label == "in.") return "in";
  if (label == "M") return "m";
  if (label == "Cm") return "cm";
  return label;
}

// The order of the tests decides the message: empty, no number, too large, zero, wrong sign, and
// last text after the number. A cell must pass all the others before it can be merely warned
// about.
void checkDesignCells(const LoadedDesign& d, std::string_view fileBytes) {
  const engine::DesignTable& design = d.design;
  const CellLines lines = cellLines(fileBytes);
  // Without a known line the message simply starts with the cell's name.
  const auto at = [&](int line) { return line > 0 ? "line " + std::to_string(line) + ": " : std::string(); };
  // The count reads as the screens read it, rounded; text after it is said.
  if (const CellNumber count = readCell(lines.countText); count.any && !count.rest.empty()) {
    const std::string message = at(lines.count) + "the element count, \"" + lines.countText.substr(0, 24) + "\",";
    if (runSettings().strict)
      refuse(d.where, message + " has text after its number (--strict; it would read as " +
                          std::to_string(design.elementCount) + ")");
    warn(d.where, message + " is read as " + std::to_string(design.elementCount));
  }
  for (const DesignColumn column : engine::designColumns) {
    for (int element = 1; element <= design.elementCount; ++element) {
      // The reflector's spacing is the origin, not a value.
      if (column == DesignColumn::spacing && element == 1) continue;
      // The text comes from the parsed table and the line number from the second walk through the
      // bytes; the two fit together because both keep the last record.
      const std::string& text = design.text(element, column);
      const CellNumber cell = readCell(text);
      const std::string place = at(lines.line(element, column));
      const std::string cellName = std::string("the ") + columnName(column) + " of " + elementText(element);
      const std::string quoted = "\"" + text.substr(0, 24) + (text.size() > 24 ? "..." : "") + "\"";
      if (text.empty()) refuse(d.where, place + cellName + " is empty");
      // A zero with text after it is refused here, so "0ft" is called not a number while a bare
      // "0" gets the message about zero below.
      if (!cell.any || (cell.value == 0 && !cell.rest.empty()))
        refuse(d.where, place + cellName + ", " + quoted + ", is not a number (it reads as 0)");
      if (!std::isfinite(cell.value)) refuse(d.where, place + cellName + ", " + quoted + ", is too large a number");
      if (cell.value == 0) refuse(d.where, place + elementText(element) + " has a " + columnName(column) + " of zero");
      // A spacing may be negative, which puts the element on the other side of the reflector.
      if (cell.value < 0 && column != DesignColumn::spacing)
        refuse(d.where, place + elementText(element) + " has a negative " + columnName(column) + ", " + quoted);
      if (!cell.rest.empty()) {
        if (runSettings().strict)
          refuse(d.where, place + cellName + ", " + quoted +
                              ", has text after its number (--strict; it would read as " + valueText(cell.value) + ")");
        warn(d.where, place + cellName + ", " + quoted + ", is read as " + valueText(cell.value));
      }
    }
  }
}

// Compares lengths and radii in the geometry's units, but quotes the table's values in the
// messages, so that the user sees the figures as typed.
void checkDesignGeometry(const LoadedDesign& d) {
  const engine::DesignTable& design = d.design;
  const engine::ElementGeometry& g = d.geometry;
  const int n = design.elementCount;
  const std::string lengthUnit = unitText(design.lengthUnitLabel);
  const std::string diameterUnit = unitText(design.diameterUnitLabel);
  // The method takes the current as a thin line down the tube's axis.
  for (int e = 1; e <= n; ++e) {
    // Twice the radius is the diameter and twice the half length the length. Exactly a tenth is
    // refused too: a diameter of 0.1 m on a length of 1 m fails. The negation also refuses a NaN.
    if (!(2 * g.radius[e] * 10 < 2 * g.halfLength[e]))
      refuse(d.where, elementText(e) + " is too thick for the method: its diameter, " +
                          valueText(design.value(e, DesignColumn::diameter)) + " " + diameterUnit +
                          ", must stay below a tenth of its length, " +
                          valueText(design.value(e, DesignColumn::length)) + " " + lengthUnit);
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      // Spacings need not rise from element to element, so every pair is compared and the distance
      // taken without its sign.
      const double gap = std::fabs(g.position[j] - g.position[i]);
      if (!(gap < g.radius[i] + g.radius[j])) continue;
      // The table's spacing cell of the reflector is never used; its place is 0 by definition.
      const double spacingI = i == 1 ? 0 : design.value(i, DesignColumn::spacing);
      const double spacingJ = design.value(j, DesignColumn::spacing);
      if (gap == 0)
        refuse(d.where, elementText(i) + " and " + elementText(j) + " stand at the same place, " + valueText(spacingJ) +
                            " " + lengthUnit + " from the reflector");
      // Half the sum of the diameters, in the diameter unit: 2 and 3 give 2.5. The distance beside
      // it stays in the length unit, so one message can hold two units.
      const double radii = (design.value(i, DesignColumn::diameter) + design.value(j, DesignColumn::diameter)) / 2;
      refuse(d.where, elementText(i) + " and " + elementText(j) + " are " +
                          roundedText(std::fabs(spacingJ - spacingI)) + " " + lengthUnit +
                          " apart, less than their tubes' radii together (" + roundedText(radii) + " " + diameterUnit +
                          "): the tubes overlap");
    }
  }
}

// Tries each frequency against every element and stops at the first that fails. The limits on
// length and distance hold for both models; the sine test runs only when inducedEmf is set.
void checkDesignFrequencies(const LoadedDesign& d, const std::vector<double>& frequenciesMhz, bool inducedEmf) {
  const engine::ElementGeometry& g = d.geometry;
  const std::string lengthUnit = unitText(d.design.lengthUnitLabel);
  // Worked out only for a refusal: a sweep checks every element at every point.
  const auto elementAt = [&](int e) {
    return elementText(e) + ", " + valueText(d.design.value(e, DesignColumn::length)) + " " + lengthUnit + " long,";
  };
  for (const double f : frequenciesMhz) {
    const double k = engine::waveNumber(f);
    // The frequency is in megahertz and the result in metres, so the constant has to be in
    // millions of metres per second.
    const double wavelength = engine::emfLightSpeed / f;
    const auto refuseAt = [&](const std::string& message) {
      throw CommandError(ExitCode::numeric, whereAt(d, f),
                         message + " (a wavelength is " + fewDigits(wavelength) + " m)");
    };
    for (int e = 1; e <= d.design.elementCount; ++e) {
      // The whole length in wavelengths: 0.5 for a half-wave element. Values exactly on a limit
      // pass.
      const double waves = 2 * g.halfLength[e] / wavelength;
      if (!(waves <= 100))
        refuseAt(elementAt(e) + " is " + fewDigits(waves) + " wavelengths, more than the method's 100");
      if (!(waves >= 1e-4))
        refuseAt(elementAt(e) + " is " + fewDigits(waves) + " of a wavelength, too short for the method");
      // The reflector is the origin, so only later elements have a distance; it is taken without
      // sign because a spacing may be negative.
      if (e > 1 && !(std::fabs(g.position[e]) / wavelength <= 1000))
        refuseAt(elementText(e) + " stands " + fewDigits(std::fabs(g.position[e]) / wavelength) +
                 " wavelengths from the reflector, more than the method's 1000");
    }
    for (int e = 1; inducedEmf && e <= d.design.elementCount; ++e) {
      // This equals pi times the length in wavelengths: pi / 2 for a half wave, where the sine is
      // 1, and pi for a whole wave, where it is 0. Lengths near zero were refused above, so a
      // vanishing sine here means one wave or more.
      const double kh = k * g.halfLength[e];
      // The feed current goes as 1 / sin(kh): at a whole wave it vanishes and
      // the figures around it are digits of rounding.
      if (std::fabs(std::sin(kh)) < 1e-9) {
        // Dividing by pi gives the number of whole waves for the message.
        const long waves = std::lround(kh / 3.141592653589793);
        throw CommandError(
            ExitCode::numeric, whereAt(d, f),
            elementAt(e) + " is " +
                (waves == 1 ? std::string("a whole wavelength") : std::to_string(waves) + " whole wavelengths") +
                ", where the induced-EMF method divides by zero (--model mom analyses it)",
            core::errc::divisionByZero);
      }
    }
  }
}

engine::LineMatch lineMatch(double resistance, double reactance, double z0) {
  char buffer[64];
  // The sign goes before the j and the reactance is printed without it: 50 and -25 give "50-j25".
  std::snprintf(buffer, sizeof buffer, "%.6g%s%.6g", resistance, reactance < 0 ? "-j" : "+j", std::fabs(reactance));
  const std::string impedance = buffer;
  engine::LineMatch m;
  try {
    m = engine::matchAgainstLine(resistance, reactance, z0);
  } catch (const core::RuntimeError& e) {
    // Only an overflow is put down to --z0; other errors are passed on with their own code and
    // site.
    if (e.code() != core::errc::overflow)
      raiseNumericFailure("VSWR against --z0 " + valueText(z0) + " ohms", e.code(), e.site());
    throw CommandError(ExitCode::usage, "--z0",
                       "the VSWR of " + impedance + " ohms against " + valueText(z0) + " ohms overflows");
  }
  // A load without resistance reflects all, whatever the line; otherwise an
  // infinite VSWR is the line impedance's doing.
  if (!std::isfinite(m.vswr) && resistance > 0)
    throw CommandError(ExitCode::usage, "--z0",
                       "the VSWR of " + impedance + " ohms against " + valueText(z0) + " ohms is past every number");
  return m;
}

// Concerns the method of moments alone, and only tapered elements, as the others have no steps to
// follow. The first element that needs more than was asked for ends the check.
void checkTubeBasis(const LoadedDesign& d, const engine::ModelOptions& options) {
  if (options.model != engine::AnalysisModel::mom) return;
  const int asked = basisCount(options);
  for (int e = 1; e <= d.design.elementCount; ++e) {
    if (!engine::momTapered(d.geometry, e)) continue;
    const int tubes = d.geometry.taper[e].count;
    // Three tubes a side need 5 basis functions, so 4 is refused and 5 passes.
    if (asked >= 2 * tubes - 1) continue;
    const std::string count = std::to_string(2 * tubes - 1);
    throw CommandError(ExitCode::usage, "--basis",
                       (options.basisPerElement != 0 ? std::to_string(asked) : "the default " + std::to_string(asked)) +
                           " basis functions cannot follow the " + std::to_string(tubes) + " tubes a side of " +
                           elementText(e) + ": the method of moments needs " + count + " or more (--basis " + count +
                           ")");
  }
}

engine::ElementGeometry exactGeometry(const engine::DesignTable& design) {
  // The starting values are the factors for metres and centimetres; each case below changes only
  // those that differ.
  double lengthFactor = 1;  // metres per length unit
  double diameterFactor = 0.01;
  switch (design.unitSystem) {
    case engine::UnitSystem::feetInches: lengthFactor = 0.3048, diameterFactor = 0.0254; break;
    case engine::UnitSystem::metersCentimeters: break;
    case engine::UnitSystem::inchesInches: lengthFactor = 0.0254, diameterFactor = 0.0254; break;
    case engine::UnitSystem::centimetersCentimeters: lengthFactor = 0.01; break;
    case engine::UnitSystem::none: diameterFactor = 1; break;
  }
  // Only the half length, radius and position are filled in; the taper keeps its default, so the
  // result describes plain cylinders.
  engine::ElementGeometry g;
  for (int e = 1; e <= design.elementCount; ++e) {
    // The table holds full lengths and diameters, the geometry halves: 16 ft becomes 2.4384 m, and
    // a 0.5 in tube a radius of 0.00635 m.
    g.halfLength[e] = tidy(design.value(e, DesignColumn::length) * lengthFactor / 2);
    g.radius[e] = tidy(design.value(e, DesignColumn::diameter) * diameterFactor / 2);
    // The first element is put at 0 whatever its spacing cell holds.
    g.position[e] = e == 1 ? 0 : tidy(design.value(e, DesignColumn::spacing) * lengthFactor);
  }
  return g;
}

}  // namespace lobecad::cli
