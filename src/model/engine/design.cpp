/*
 * Converts a design table of typed texts to and from geometry in metres. toGeometry reads each
 * cell through value and passes it to the converter for its column; fromGeometry applies the
 * inverse converters and writes the results back as text. The cells hold the only copy of the
 * numbers, so whatever rounding happens on writing is what later reads see. The table's unit
 * system chooses the factors, so it must be set, by applyUnitCode or setUnits, before toGeometry
 * gives metres.
 */
#include <algorithm>

#include "core/number_text.h"
#include "core/rounding.h"
#include "core/single_constant.h"
#include "core/text_number.h"
#include "engine/design.h"

namespace lobecad::engine {

using core::single;

namespace {

// Ties a unit system to its one-letter code and the labels shown for it.
struct UnitRow {
  UnitSystem system;
  const char* code;
  const char* lengthLabel;
  const char* diameterLabel;
};

// UnitSystem::none has no row, which is why applyUnitCode cannot select it and setUnits leaves its
// texts empty.
constexpr UnitRow unitRows[] = {
    {UnitSystem::feetInches, "E", "ft.", "in."},
    {UnitSystem::metersCentimeters, "M", "M", "Cm"},
    {UnitSystem::inchesInches, "I", "in.", "in."},
    {UnitSystem::centimetersCentimeters, "C", "Cm", "Cm"},
};

}  // namespace

// The factors fold the halving of length and diameter into the unit conversion.
double halfLengthInMetres(UnitSystem unit, double length) {
  switch (unit) {
    // 0.1524 is half a foot in metres: a 10 ft element has a half-length of 1.524 m.
    // lengthFromMetres divides by the same constant, so the two must change together.
    case UnitSystem::feetInches: return length * single(0.1524f);
    case UnitSystem::metersCentimeters: return length / 2;
    case UnitSystem::inchesInches: return length * single(0.0127f);
    case UnitSystem::centimetersCentimeters: return length / 200;
    case UnitSystem::none: break;
  }
  // Without a unit system the number passes through unhalved, so a typed length becomes the
  // half-length itself.
  return length;
}

// Diameters are in inches for both imperial systems and in centimetres for both metric ones,
// whatever the length unit. A 0.5 in tube gives 0.00635 m.
double radiusInMetres(UnitSystem unit, double diameter) {
  switch (unit) {
    case UnitSystem::feetInches:
    case UnitSystem::inchesInches: return diameter * single(0.0127f);
    case UnitSystem::metersCentimeters:
    case UnitSystem::centimetersCentimeters: return diameter / 200;
    case UnitSystem::none: break;
  }
  return diameter;
}

double positionInMetres(UnitSystem unit, double spacing) {
  switch (unit) {
    case UnitSystem::feetInches: return spacing * single(0.3048f);
    case UnitSystem::metersCentimeters: return spacing;
    case UnitSystem::inchesInches: return spacing * single(0.0254f);
    case UnitSystem::centimetersCentimeters: return spacing / 100;
    case UnitSystem::none: break;
  }
  return spacing;
}

// Undoes halfLengthInMetres and restores the full length: 1.524 m gives 10 ft, and 0.5 m gives 100
// cm.
double lengthFromMetres(UnitSystem unit, double halfLength) {
  switch (unit) {
    case UnitSystem::feetInches: return halfLength / single(0.1524f);
    case UnitSystem::metersCentimeters: return 2 * halfLength;
    case UnitSystem::inchesInches: return halfLength / single(0.0127f);
    case UnitSystem::centimetersCentimeters: return 200 * halfLength;
    case UnitSystem::none: break;
  }
  return halfLength;
}

// Returns the full diameter in inches or centimetres: a radius of 0.005 m is 1 cm.
double diameterFromMetres(UnitSystem unit, double radius) {
  switch (unit) {
    case UnitSystem::feetInches:
    case UnitSystem::inchesInches: return radius / single(0.0127f);
    case UnitSystem::metersCentimeters:
    case UnitSystem::centimetersCentimeters: return 200 * radius;
    case UnitSystem::none: break;
  }
  return radius;
}

// Takes the position from the origin as it is, with no doubling.
double spacingFromMetres(UnitSystem unit, double position) {
  switch (unit) {
    case UnitSystem::feetInches: return position / single(0.3048f);
    case UnitSystem::metersCentimeters: return position;
    case UnitSystem::inchesInches: return position / single(0.0254f);
    case UnitSystem::centimetersCentimeters: return 100 * position;
    case UnitSystem::none: break;
  }
  return position;
}

double DesignTable::value(int element, DesignColumn column) const { return core::textToNumber(text(element, column)); }

void DesignTable::setValue(int element, DesignColumn column, double value) {
  // Must remain ten to the power of decimals(column), or the rounding and the printed digits
  // disagree. A length of 2.94118 scales to 29411.8, rounds to 29412 and is stored as "2.9412".
  const double scale = column == DesignColumn::diameter ? 100000 : 10000;
  text(element, column) = core::fixedText(core::roundHalfEven(value * scale) / scale, decimals(column));
}

bool DesignTable::applyUnitCode() {
  for (const UnitRow& u : unitRows) {
    // The comparison is exact, so a lower-case "e" is refused, and nothing is assigned until a row
    // matches.
    if (unitCode == u.code) {
      unitSystem = u.system;
      lengthUnitLabel = u.lengthLabel;
      diameterUnitLabel = u.diameterLabel;
      return true;
    }
  }
  return false;
}

void DesignTable::setUnits(UnitSystem system) {
  unitSystem = system;
  // Cleared first so that a system without a row does not keep the code and labels of the previous
  // one.
  unitCode.clear();
  lengthUnitLabel.clear();
  diameterUnitLabel.clear();
  for (const UnitRow& u : unitRows) {
    if (u.system == system) {
      unitCode = u.code;
      lengthUnitLabel = u.lengthLabel;
      diameterUnitLabel = u.diameterLabel;
    }
  }
}

// Columns form the outer loop, so a zero length in element 5 is reported before a zero spacing in
// element 2. With a count of 0 no cell is looked at and nothing is returned.
std::optional<DesignCell> DesignTable::firstZeroCell() const {
  for (const DesignColumn column : designColumns) {
    for (int element = 1; element <= elementCount; ++element) {
      if (column == DesignColumn::spacing && element == 1) continue;
      if (value(element, column) == 0) return DesignCell{element, column};
    }
  }
  return std::nullopt;
}

void DesignTable::toGeometry(ElementGeometry& geometry) const {
  const UnitSystem unit = unitSystem;
  // The reflector is the origin of all positions; its spacing cell is not read.
  geometry.radius[1] = radiusInMetres(unit, value(1, DesignColumn::diameter));
  geometry.halfLength[1] = halfLengthInMetres(unit, value(1, DesignColumn::length));
  // Limits the loop to the rows the table has; text would throw beyond them.
  const int last = std::min<int>(elementCount, maxElements);
  // Element 2 is converted even when the count is below 2, so the first two elements are written
  // on each call.
  for (int e = 2; e <= std::max(last, 2); ++e) {
    geometry.halfLength[e] = halfLengthInMetres(unit, value(e, DesignColumn::length));
    geometry.radius[e] = radiusInMetres(unit, value(e, DesignColumn::diameter));
    geometry.position[e] = positionInMetres(unit, value(e, DesignColumn::spacing));
  }
}

DesignTable DesignTable::fromGeometry(const ElementGeometry& geometry, int count, UnitSystem unit) {
  const auto cell = [](double value) {
    std::string text = core::numberToText(value);
    // Drops one leading space from the number's text, if there is one, so that the cell starts
    // with the number.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
  };
  DesignTable design;
  design.elementCount = static_cast<std::int16_t>(count);
  // Sets the code and labels too, so they agree with the unit the cells are converted to below.
  design.setUnits(unit);
  for (int e = 1; e <= count; ++e) {
    // Bypasses setValue, so the cells are not cut to the column's 4 or 5 decimals.
    design.text(e, DesignColumn::length) = cell(lengthFromMetres(unit, geometry.halfLength.at(e)));
    design.text(e, DesignColumn::spacing) = cell(spacingFromMetres(unit, geometry.position.at(e)));
    design.text(e, DesignColumn::diameter) = cell(diameterFromMetres(unit, geometry.radius.at(e)));
  }
  return design;
}

}  // namespace lobecad::engine
