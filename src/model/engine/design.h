#pragma once
// The design as the user typed it: the element count, the units and a table of
// texts, one row an element and one column each of length, spacing from the
// reflector and diameter. Both fronts read and write it by element and column;
// the analysis sees only the geometry in metres it converts to.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/geometry.h"

namespace lobecad::engine {

enum class UnitSystem : std::int16_t {
  none = 0,
  feetInches = 1,
  metersCentimeters = 2,
  inchesInches = 3,
  centimetersCentimeters = 4,
};

// The table's columns, in the order the design file and the zero check take them.
enum class DesignColumn : std::int8_t { length, spacing, diameter };
inline constexpr std::array<DesignColumn, 3> designColumns{DesignColumn::length, DesignColumn::spacing,
                                                           DesignColumn::diameter};

struct DesignCell {
  int element = 0;  // 1 to 20
  DesignColumn column = DesignColumn::length;
};

class DesignTable {
 public:
  std::int16_t elementCount = 0;
  UnitSystem unitSystem = UnitSystem::none;
  std::string unitCode;           // "E", "M", "I" or "C"
  std::string lengthUnitLabel;    // "ft.", "M", "in.", "Cm"
  std::string diameterUnitLabel;  // "in.", "Cm"

  // The text of a cell as typed, elements 1 to 20; std::out_of_range outside.
  std::string& text(int element, DesignColumn column) { return cells_.at(index(column)).at(slot(element)); }
  const std::string& text(int element, DesignColumn column) const { return cells_.at(index(column)).at(slot(element)); }
  // The cell's text read as a number by the old interpreter's rule.
  double value(int element, DesignColumn column) const;
  // Writes the value as the element table shows it: at most its column's
  // decimals, rounded half to even, no exponent, no trailing zeros ("2.9412").
  void setValue(int element, DesignColumn column, double value);
  // The element table's decimals: 4 for lengths and spacings, 5 for diameters.
  static int decimals(DesignColumn column) { return column == DesignColumn::diameter ? 5 : 4; }

  // Sets the unit system and its labels from unitCode ("E", "M", "I", "C");
  // false, and nothing changed, for any other code.
  bool applyUnitCode();
  // Sets the unit system with its code and labels; None clears them.
  void setUnits(UnitSystem system);

  // The first cell of elements 1 to N, column by column, whose value is 0: a
  // table holding one cannot be analysed. The reflector's spacing is the origin
  // and is not a value.
  std::optional<DesignCell> firstZeroCell() const;

  // Converts elements 1 to N into metres by the unit system; values are not
  // checked. Entries above N and the reflector's position are left as they are.
  void toGeometry(ElementGeometry& geometry) const;
  ElementGeometry geometry() const {
    ElementGeometry g;
    toGeometry(g);
    return g;
  }
  // A design of `count` elements in `unit` from a geometry in metres, every
  // cell the shortest text that reads back as its value; the reflector's
  // spacing is "0" when its position is 0.
  static DesignTable fromGeometry(const ElementGeometry& geometry, int count, UnitSystem unit);

  // The cells alone, the units and count aside.
  bool sameCells(const DesignTable& other) const { return cells_ == other.cells_; }

 private:
  static std::size_t index(DesignColumn column) { return static_cast<std::size_t>(column); }
  // Element 0 and below wrap to a slot far past the end.
  static std::size_t slot(int element) { return static_cast<std::size_t>(element) - 1; }
  // [column][element - 1]
  std::array<std::array<std::string, maxElements>, designColumns.size()> cells_{};
};

// One table value in metres, as toGeometry converts it: a length to the
// half-length, a diameter to the radius, a spacing to the position.
double halfLengthInMetres(UnitSystem unit, double length);
double radiusInMetres(UnitSystem unit, double diameter);
double positionInMetres(UnitSystem unit, double spacing);
// Their inverses, as fromGeometry converts back.
double lengthFromMetres(UnitSystem unit, double halfLength);
double diameterFromMetres(UnitSystem unit, double radius);
double spacingFromMetres(UnitSystem unit, double position);

}  // namespace lobecad::engine
