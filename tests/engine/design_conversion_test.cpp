/*
 * Feeds the text cells of a design table to convertDesign and checks the half-length, radius and
 * position it writes for each element. designOf sets the units and count and setElement fills one
 * element's cells. The tests cover the factors of each unit system, their precision, and what
 * happens to unreadable text and unused elements.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/design.h"

namespace lobecad::engine {
namespace {

AntennaDesign designOf(UnitSystem unit, int elementCount) {
  AntennaDesign d;
  d.unitSystem = unit;
  d.elementCount = static_cast<std::int16_t>(elementCount);
  return d;
}

void setElement(AntennaDesign& d, int element, const std::string& length, const std::string& spacing,
                const std::string& diameter) {
  // The second index is one past the element number, so element 1 is kept at 2.
  d.cell(1, element + 1) = length;
  d.cell(2, element + 1) = spacing;
  d.cell(3, element + 1) = diameter;
}

TEST(ConvertDesign, EachUnitSystemToSevenDigits) {
  struct Case {
    UnitSystem unit;
    const char *length, *spacing, *diameter;
    double halfLength, position, radius;
  };
  // Lengths and diameters are halved, spacings are not: 10 feet gives 10 * 0.3048 / 2 = 1.524 and
  // .875 inch gives .875 * 0.0254 / 2 = 0.0111125. Elements 2 and 3 have the same spacing and must
  // get the same position, so a spacing counts from the reflector, not from the neighbour.
  const Case cases[] = {
      {UnitSystem::feetInches, "10", "12", ".875", 1.524, 3.6576, 0.0111125},
      {UnitSystem::metersCentimeters, "10.2", "2.5", "2.2225", 5.1, 2.5, 0.0111125},
      {UnitSystem::inchesInches, "200", "80", ".875", 2.54, 2.032, 0.0111125},
      {UnitSystem::centimetersCentimeters, "1020", "250", "2.2225", 5.1, 2.5, 0.0111125},
  };
  for (const Case& c : cases) {
    AntennaDesign d = designOf(c.unit, 3);
    for (int e = 1; e <= 3; ++e) setElement(d, e, c.length, c.spacing, c.diameter);
    ElementGeometry g;
    convertDesign(d, g);
    for (int e = 1; e <= 3; ++e) {
      const auto label = ::testing::Message() << "unit " << static_cast<int>(c.unit) << " element " << e;
      EXPECT_NEAR(g.halfLength[e], c.halfLength, 5e-7 * c.halfLength) << label;
      EXPECT_NEAR(g.radius[e], c.radius, 5e-7 * c.radius) << label;
      EXPECT_NEAR(g.position[e], e == 1 ? 0 : c.position, 5e-7 * c.position) << label;
    }
  }
}

TEST(ConvertDesign, MultiplyingFactorsAreSinglePrecisionAndDivisionsExact) {
  AntennaDesign feet = designOf(UnitSystem::feetInches, 2);
  setElement(feet, 2, "10", "12", ".875");
  AntennaDesign metres = designOf(UnitSystem::metersCentimeters, 2);
  setElement(metres, 2, "10.2", "2.5", "2.2225");
  ElementGeometry f;
  ElementGeometry m;
  convertDesign(feet, f);
  convertDesign(metres, m);
  // 0.1524 held in single precision and widened to double is 0.15240000188350677; the exact factor
  // would give other bits.
  EXPECT_EQ(f.halfLength[2], 10 * 0.15240000188350677);
  EXPECT_EQ(f.position[2], 12 * 0.30480000376701355);
  EXPECT_EQ(m.halfLength[2], 5.1);
  EXPECT_EQ(m.position[2], 2.5);
  EXPECT_EQ(m.radius[2], 2.2225 / 200);
}

TEST(ConvertDesign, TwoElementsLeaveTheRestAndTheReflectorStaysAtTheOrigin) {
  AntennaDesign d = designOf(UnitSystem::metersCentimeters, 2);
  setElement(d, 1, "10.6", "3.5", "2");
  // Reading stops where the number ends: "2.5 m" counts as 2.5 and "x" as 0.
  setElement(d, 2, "10", "2.5 m", "x");
  setElement(d, 3, "9.5", "4", "2");  // stale text from a larger design
  ElementGeometry g;
  // The 7s are markers: with two elements, convertDesign must not write to slot 3.
  g.halfLength[3] = 7;
  g.position[3] = 7;
  convertDesign(d, g);
  EXPECT_EQ(g.halfLength[1], 5.3);
  EXPECT_EQ(g.radius[1], 0.01);
  // The reflector's spacing cell holds 3.5 and is ignored.
  EXPECT_EQ(g.position[1], 0);
  EXPECT_EQ(g.position[2], 2.5);
  EXPECT_EQ(g.radius[2], 0);
  EXPECT_EQ(g.halfLength[3], 7);
  EXPECT_EQ(g.position[3], 7);
}

}  // namespace
}  // namespace lobecad::engine
