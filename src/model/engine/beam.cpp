/*
 * Turns a beam described in its own units into metre-based geometry of equivalent uniform
 * elements. For each element beamGeometry takes the sections from electricalSectionsInMetres,
 * which removes the boom correction from physical lengths before converting units, then reduces
 * them with equivalentUniform and lets elementTaper record the stepped tubes. physicalSections
 * goes the other way and adds the correction for cutting. Lengths and diameters may be in
 * different units, so each must be scaled by its own factor. The functions share no state but the
 * constant unit table.
 */
#include "engine/beam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace lobecad::engine {

namespace {

struct UnitRow {
  BeamUnits units;
  std::string_view name;
  double length;  // metres per unit
  double diameter;
};

// In the mixed rows the two factors differ: under "ft/in" a length of 2 is 0.6096 m, while a
// diameter of 2 is 0.0508 m.
constexpr std::array<UnitRow, 6> unitRows{{
    {BeamUnits::millimetres, "mm", 0.001, 0.001},
    {BeamUnits::centimetres, "cm", 0.01, 0.01},
    {BeamUnits::metres, "m", 1, 1},
    {BeamUnits::inches, "in", 0.0254, 0.0254},
    {BeamUnits::feetInches, "ft/in", 0.3048, 0.0254},
    {BeamUnits::metresCentimetres, "m/cm", 1, 0.01},
}};

const UnitRow& unitRow(BeamUnits units) {
  for (const UnitRow& row : unitRows)
    if (row.units == units) return row;
  // Each enumerator has a row, so only a value cast from outside the enum ends here, and it is
  // read as millimetres.
  return unitRows[0];
}

// The widest boom, in wavelengths, the fits were made for.
constexpr double widestFittedBoom = 0.055;

}  // namespace

// The match is exact and case-sensitive, so "MM" gives nothing.
std::optional<BeamUnits> beamUnitsFromName(std::string_view name) {
  for (const UnitRow& row : unitRows)
    if (row.name == name) return row.units;
  return std::nullopt;
}

std::string_view beamUnitsName(BeamUnits units) { return unitRow(units).name; }
double metresPerLengthUnit(BeamUnits units) { return unitRow(units).length; }
double metresPerDiameterUnit(BeamUnits units) { return unitRow(units).diameter; }

double tipToTip(const BeamElement& element) {
  double total = 0;
  // The centre tube already spans both sides and counts once; the others exist on each side and
  // count twice. Sections of 2, 0.5 and 0.3 give 2 + 1 + 0.6 = 3.6.
  for (std::size_t i = 0; i < element.sections.size(); ++i) total += (i == 0 ? 1 : 2) * element.sections[i].length;
  return total;
}

// Counts sections only: two tubes of equal diameter are tapered here, though elementTaper treats
// them as uniform.
bool tapered(const BeamElement& element) { return element.sections.size() > 1; }

// The constant is the speed of light in metres per microsecond, so dividing by MHz gives metres:
// 144 MHz gives about 2.082 m.
double freeSpaceWavelength(double frequencyMhz) { return 299.792458 / frequencyMhz; }

std::optional<double> boomCorrectionFraction(const Boom& boom, double b) {
  if (boom.material == BoomMaterial::insulating || boom.mounting == ElementMounting::above) return 0.0;
  // Written as !(b >= 0) so that NaN is refused along with negative values.
  if (!(b >= 0) || b > widestFittedBoom) return std::nullopt;
  // For b = 0.02 this is 0.5131 - 0.1008 = 0.4123 of the boom's diameter; the insulated fit below
  // gives 0.2520 - 0.0458 = 0.2062.
  if (boom.mounting == ElementMounting::through) return 733 * b * (0.055 - b) - 504 * b * (0.03 - b);
  return 12.5975 * b - 114.5 * b * b;
}

std::optional<double> boomCorrection(const BeamDescription& beam) {
  if (!beam.boom) return 0.0;
  const Boom& boom = *beam.boom;
  // Tested before the frequency, so a boom that needs no correction gives 0 even when no frequency
  // is set.
  if (boom.material == BoomMaterial::insulating || boom.mounting == ElementMounting::above) return 0.0;
  if (!(beam.frequencyMhz > 0)) return std::nullopt;
  // Goes through metres because the fit needs the diameter in wavelengths and the result must come
  // back in the length unit, which can differ from the diameter's. In "ft/in" a 2 in boom is
  // 0.0508 m; a fraction of 0.4 makes 0.02032 m, or 0.0667 ft.
  const double diameterMetres = boom.diameter * metresPerDiameterUnit(beam.units);
  const auto fraction = boomCorrectionFraction(boom, diameterMetres / freeSpaceWavelength(beam.frequencyMhz));
  if (!fraction) return std::nullopt;
  // The boom's diameter is a diameter; the correction is added to a length.
  return *fraction * diameterMetres / metresPerLengthUnit(beam.units);
}

UniformEquivalent equivalentUniform(const std::vector<TubeSection>& sections, double frequencyMhz) {
  if (sections.empty()) return {};
  // A single tube needs no frequency; with two or more sections the frequency must be positive,
  // since k divides below.
  if (sections.size() == 1) return {sections[0].length / 2, sections[0].diameter / 2};
  // Half-element runs from the centre out.
  std::vector<std::pair<double, double>> runs;  // length, radius
  runs.reserve(sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i)
    runs.emplace_back(i == 0 ? sections[i].length / 2 : sections[i].length, sections[i].diameter / 2);
  double h = 0;
  for (const auto& run : runs) h += run.first;
  const double k = 2 * std::numbers::pi / freeSpaceWavelength(frequencyMhz);
  // Uses the whole half-length h for every run, so the impedances differ only through the radius,
  // a thinner tube having the higher one.
  const auto impedance = [h](double radius) { return 60 * (std::log(2 * h / radius) - 1); };

  // The line's electrical angle from the centre, where the reactance looking
  // out is zero at resonance; a step keeps the reactance Z tan(angle) and so
  // changes the angle; the open tip lies at a quarter turn.
  double angle = 0;
  double inner = 0;
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    angle += k * runs[i].first;
    inner += runs[i].first;
    const double zHere = impedance(runs[i].second);
    const double zNext = impedance(runs[i + 1].second);
    // Solves zHere tan(old) = zNext tan(new). With zHere / zNext = 0.9, 45 degrees becomes about
    // 42, so a thinner outer tube leaves more angle to cover and resonates longer. atan2 keeps the
    // quadrant when the angle has passed a quarter turn, where a plain arctangent would jump back
    // by half a turn.
    angle = std::atan2(zHere * std::sin(angle), zNext * std::cos(angle));
  }
  // The last run is stretched or shortened to reach the quarter turn; its actual length enters
  // only through h.
  const double resonantHalf = inner + (std::numbers::pi / 2 - angle) / k;
  const double lengthening = resonantHalf - std::numbers::pi / (2 * k);

  // The radius the current sees most: the log-mean, weighted by cos^2(kz).
  const auto weight = [k](double from, double to) {
    // The integral of cos^2(kz) from 0 to z in closed form; the difference of two values is one
    // run's share.
    const auto primitive = [k](double z) { return z / 2 + std::sin(2 * k * z) / (4 * k); };
    return primitive(to) - primitive(from);
  };
  double z = 0;
  double weights = 0;
  double logSum = 0;
  for (const auto& run : runs) {
    const double w = weight(z, z + run.first);
    weights += w;
    logSum += w * std::log(run.second);
    z += run.first;
  }
  // Runs of no length leave no weight to divide by; the centre tube's radius then stands.
  const double radius = weights > 0 ? std::exp(logSum / weights) : runs[0].second;
  return {h - lengthening, radius};
}

namespace {

// The correction spread over the two tips: the tip section of each side, or
// the one tube of a uniform element.
std::vector<TubeSection> withTips(std::vector<TubeSection> sections, double change) {
  if (sections.empty()) return sections;
  // A lone tube is measured tip to tip and takes the whole change. A tip section counts on both
  // sides, so it takes half: a change of 10 adds 5 to each tip.
  if (sections.size() == 1)
    sections[0].length += change;
  else
    sections.back().length += change / 2;
  return sections;
}

}  // namespace

std::vector<TubeSection> electricalSectionsInMetres(const BeamDescription& beam, const BeamElement& element) {
  std::vector<TubeSection> sections = element.sections;
  // Must come before the scaling below, because the correction is in the beam's units. Where no
  // correction is known, the lengths are kept as given.
  if (beam.lengths == LengthKind::physical) sections = withTips(sections, -boomCorrection(beam).value_or(0));
  const double lengthFactor = metresPerLengthUnit(beam.units);
  const double diameterFactor = metresPerDiameterUnit(beam.units);
  for (TubeSection& s : sections) {
    s.length *= lengthFactor;
    s.diameter *= diameterFactor;
  }
  return sections;
}

std::vector<TubeSection> physicalSections(const BeamDescription& beam, const BeamElement& element) {
  if (beam.lengths == LengthKind::physical) return element.sections;
  return withTips(element.sections, boomCorrection(beam).value_or(0));
}

ElementTaper elementTaper(const std::vector<TubeSection>& sectionsInMetres, const UniformEquivalent& uniform) {
  ElementTaper taper;
  const std::size_t count = sectionsInMetres.size();
  // The upper bound also keeps the indices of end and radius below maxTaperSections.
  if (count < 2 || count > static_cast<std::size_t>(maxTaperSections)) return taper;
  // Tubes of one diameter are a uniform element.
  if (std::all_of(sectionsInMetres.begin(), sectionsInMetres.end(),
                  [&](const TubeSection& s) { return s.diameter == sectionsInMetres[0].diameter; }))
    return taper;
  taper.count = static_cast<int>(count);
  double end = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // end holds running distances from the centre, not tube lengths: sections of 2, 0.5 and 0.3
    // give 1, 1.5 and 1.8.
    end += i == 0 ? sectionsInMetres[i].length / 2 : sectionsInMetres[i].length;
    taper.end[i] = end;
    taper.radius[i] = sectionsInMetres[i].diameter / 2;
  }
  taper.equivalentHalfLength = uniform.halfLength;
  taper.equivalentRadius = uniform.radius;
  return taper;
}

ElementGeometry beamGeometry(const BeamDescription& beam) {
  ElementGeometry geometry;
  if (beam.elements.empty()) return geometry;
  const double origin = beam.elements.front().position;
  const double lengthFactor = metresPerLengthUnit(beam.units);
  // Elements beyond maxElements are dropped.
  const std::size_t count = std::min<std::size_t>(beam.elements.size(), maxElements);
  for (std::size_t i = 0; i < count; ++i) {
    const BeamElement& element = beam.elements[i];
    const UniformEquivalent uniform = equivalentUniform(electricalSectionsInMetres(beam, element), beam.frequencyMhz);
    // The geometry is indexed from 1, the description from 0.
    const std::size_t e = i + 1;
    geometry.halfLength[e] = uniform.halfLength;
    geometry.radius[e] = uniform.radius;
    geometry.taper[e] = elementTaper(electricalSectionsInMetres(beam, element), uniform);
    // Only differences from the first element count: positions 120 and 520 in millimetres put
    // element 2 at 0.4 m. Element 1 keeps its initial position.
    if (e > 1) geometry.position[e] = (element.position - origin) * lengthFactor;
  }
  return geometry;
}

}  // namespace lobecad::engine
