#pragma once
// The design as the user typed it, and the geometry in metres that the engine
// computes with.
#include <array>
#include <cstdint>
#include <string>

namespace lobecad::engine {

inline constexpr int maxElements = 20;
inline constexpr int packedSize = (maxElements + 1) * maxElements / 2;

enum class UnitSystem : std::int16_t {
  none = 0,
  feetInches = 1,
  metersCentimeters = 2,
  inchesInches = 3,
  centimetersCentimeters = 4,
};

struct AntennaDesign {
  std::int16_t elementCount = 0;
  UnitSystem unitSystem = UnitSystem::none;
  std::string unitCode;           // "E", "M", "I" or "C"
  std::string lengthUnitLabel;    // "ft.", "M", "in.", "Cm"
  std::string diameterUnitLabel;  // "in.", "Cm"
  // Text cells as typed: column 1 length, 2 spacing from the reflector,
  // 3 diameter; rows 2 to 21 hold elements 1 to 20 (row = element + 1).
  std::array<std::array<std::string, maxElements + 2>, 4> elementTable{};

  std::string& cell(int column, int row) { return elementTable.at(column).at(row); }
  const std::string& cell(int column, int row) const { return elementTable.at(column).at(row); }
};

// Per element, in metres, indexed 1 to 20 (index 0 unused).
struct ElementGeometry {
  std::array<double, maxElements + 1> halfLength{};
  std::array<double, maxElements + 1> radius{};
  std::array<double, maxElements + 1> position{};
};

// One table value in metres, as convertDesign converts it: a length to the
// half-length, a diameter to the radius, a spacing to the position.
double halfLengthInMetres(UnitSystem unit, double length);
double radiusInMetres(UnitSystem unit, double diameter);
double positionInMetres(UnitSystem unit, double spacing);

// Converts elements 1 to N by the unit system; values are not checked. Entries
// above N and the reflector's position are left as they are.
void convertDesign(const AntennaDesign& design, ElementGeometry& geometry);

}  // namespace lobecad::engine
