/*
 * Turns the text cells of a design into element geometry in metres. convertDesign reads cells as
 * numbers and passes them to the converters, which pick a factor from the design's unit system. It
 * writes half-lengths, radii and positions and leaves the tapers alone.
 */
#include <algorithm>

#include "core/single_constant.h"
#include "core/text_number.h"
#include "engine/design.h"

namespace lobecad::engine {

using core::single;

// The factors fold the halving of length and diameter into the unit conversion.
double halfLengthInMetres(UnitSystem unit, double length) {
  switch (unit) {
    case UnitSystem::feetInches: return length * single(0.1524f);
    case UnitSystem::metersCentimeters: return length / 2;
    case UnitSystem::inchesInches: return length * single(0.0127f);
    case UnitSystem::centimetersCentimeters: return length / 200;
    case UnitSystem::none: break;
  }
  return length;
}

// The second unit in a system's name is the diameter's, so feetInches and inchesInches share a
// factor: a 1 inch diameter gives a radius of 0.0127 m.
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

void convertDesign(const AntennaDesign& design, ElementGeometry& geometry) {
  const UnitSystem unit = design.unitSystem;
  const auto value = [&design](int column, int element) {
    return core::textToNumber(design.cell(column, element + 1));
  };
  // The reflector is the origin of all positions; its spacing cell is not read.
  geometry.radius[1] = radiusInMetres(unit, value(3, 1));
  geometry.halfLength[1] = halfLengthInMetres(unit, value(1, 1));
  const int last = std::min<int>(design.elementCount, maxElements);
  // Element 2 is converted even when the count is below 2; a count above maxElements stops at 20,
  // the last index the arrays have.
  for (int e = 2; e <= std::max(last, 2); ++e) {
    geometry.halfLength[e] = halfLengthInMetres(unit, value(1, e));
    geometry.radius[e] = radiusInMetres(unit, value(3, e));
    // Taken straight from the cell, not summed, so a spacing counts from the reflector.
    geometry.position[e] = positionInMetres(unit, value(2, e));
  }
}

}  // namespace lobecad::engine
