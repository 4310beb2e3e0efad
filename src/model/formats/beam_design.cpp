/*
 * Carries a design between the .INP table of text cells and the beam description. Reading turns
 * each table row into an element of one section; writing reduces each element to its equivalent
 * length and diameter and converts them to units the table has. Both directions go through the
 * same list of unit pairs. The writer does not refuse a tapered element or a boom, so a caller
 * that must not lose them asks whyNotInDesignFile first.
 */
#include "formats/beam_design.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text_number.h"
#include "formats/design_file.h"

namespace lobecad::formats {

namespace {

struct UnitPair {
  engine::UnitSystem system;
  engine::BeamUnits units;
  const char* code;
};

constexpr UnitPair unitPairs[] = {
    {engine::UnitSystem::FeetInches, engine::BeamUnits::FeetInches, "E"},
    {engine::UnitSystem::MetersCentimeters, engine::BeamUnits::MetresCentimetres, "M"},
    {engine::UnitSystem::InchesInches, engine::BeamUnits::Inches, "I"},
    {engine::UnitSystem::CentimetersCentimeters, engine::BeamUnits::Centimetres, "C"},
};

// The table's units for a beam's: the same where the table has them.
engine::BeamUnits tableUnits(engine::BeamUnits units) {
  // Every result needs an entry in unitPairs, because designFromBeam finds the table's unit code
  // by it.
  switch (units) {
    case engine::BeamUnits::Millimetres: return engine::BeamUnits::Centimetres;
    case engine::BeamUnits::Metres: return engine::BeamUnits::MetresCentimetres;
    default: return units;
  }
}

// A cell's text: the value to twelve significant digits, so that a change of
// unit leaves no noise of its rounding (25.4, not 25.400000000000002).
std::string cellText(double value) {
  // %.12g removes the noise but may write an exponent, as in 1e-05; reading that back and printing
  // it in fixed form gives plain digits, 0.00001.
  char rounded[40];
  std::snprintf(rounded, sizeof rounded, "%.12g", value);
  const double clean = std::strtod(rounded, nullptr);
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, clean, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

engine::BeamDescription beamFromDesign(const engine::DesignTable& design, const std::string& name) {
  engine::BeamDescription beam;
  beam.name = name;
  for (const UnitPair& pair : unitPairs)
    if (pair.system == design.unitSystem) beam.units = pair.units;
  using engine::DesignColumn;
  for (int e = 1; e <= design.elementCount && e <= engine::maxElements; ++e) {
    engine::BeamElement element;
    // Row 1's spacing cell is not read: the reflector is the origin whatever the cell holds.
    element.position = e == 1 ? 0 : design.value(e, DesignColumn::spacing);
    element.sections.push_back({design.value(e, DesignColumn::length), design.value(e, DesignColumn::diameter)});
    element.driven = e == 2;
    beam.elements.push_back(element);
  }
  return beam;
}

std::optional<std::string> whyNotInDesignFile(const engine::BeamDescription& beam) {
  for (std::size_t i = 0; i < beam.elements.size(); ++i) {
    // The first tapered element is the one named, counted from 1; the boom is looked at only when
    // no element is tapered.
    if (engine::tapered(beam.elements[i]))
      return "element " + std::to_string(i + 1) + " is tapered (" + std::to_string(beam.elements[i].sections.size()) +
             " tube sections); a .INP file holds one length and one diameter an element";
  }
  if (beam.boom) return "a .INP file holds no boom";
  return std::nullopt;
}

engine::DesignTable designFromBeam(const engine::BeamDescription& beam) {
  engine::DesignTable design;
  const engine::BeamUnits units = tableUnits(beam.units);
  for (const UnitPair& pair : unitPairs)
    if (pair.units == units) design.unitCode = pair.code;
  // The code must be in place first, since this call works from it.
  design.applyUnitCode();
  const double toLength = 1 / engine::metresPerLengthUnit(units);
  const double toDiameter = 1 / engine::metresPerDiameterUnit(units);
  // Positions are still in the beam's own units, so they go through metres: 1500 mm is 1.5 m,
  // which the centimetre table shows as 150.
  const double fromLength = engine::metresPerLengthUnit(beam.units);
  const int count = static_cast<int>(std::min<std::size_t>(beam.elements.size(), engine::maxElements));
  design.elementCount = static_cast<std::int16_t>(count);
  // Spacings count from the first element, so positions 10 and 50 are written as 0 and 40.
  const double origin = beam.elements.empty() ? 0 : beam.elements.front().position;
  for (int e = 1; e <= count; ++e) {
    const engine::BeamElement& element = beam.elements[static_cast<std::size_t>(e - 1)];
    const engine::UniformEquivalent uniform =
        engine::equivalentUniform(engine::electricalSectionsInMetres(beam, element), beam.frequencyMhz);
    // The equivalent is a half length and a radius in metres; the table holds whole lengths and
    // diameters, hence the factor 2 here and below.
    design.text(e, engine::DesignColumn::length) = cellText(2 * uniform.halfLength * toLength);
    design.text(e, engine::DesignColumn::spacing) = cellText((element.position - origin) * fromLength * toLength);
    design.text(e, engine::DesignColumn::diameter) = cellText(2 * uniform.radius * toDiameter);
  }
  return design;
}

}  // namespace lobecad::formats
