#include <gtest/gtest.h>

#include <string>

#include "engine/design.h"

namespace lobecad::engine {
namespace {

DesignTable designOf(UnitSystem unit, int elementCount) {
  DesignTable d;
  d.unitSystem = unit;
  d.elementCount = static_cast<std::int16_t>(elementCount);
  return d;
}

void setElement(DesignTable& d, int element, const std::string& length, const std::string& spacing,
                const std::string& diameter) {
  d.text(element, engine::DesignColumn::Length) = length;
  d.text(element, engine::DesignColumn::Spacing) = spacing;
  d.text(element, engine::DesignColumn::Diameter) = diameter;
}

TEST(ConvertDesign, EachUnitSystemToSevenDigits) {
  struct Case {
    UnitSystem unit;
    const char *length, *spacing, *diameter;
    double halfLength, position, radius;
  };
  const Case cases[] = {
      {UnitSystem::FeetInches, "10", "12", ".875", 1.524, 3.6576, 0.0111125},
      {UnitSystem::MetersCentimeters, "10.2", "2.5", "2.2225", 5.1, 2.5, 0.0111125},
      {UnitSystem::InchesInches, "200", "80", ".875", 2.54, 2.032, 0.0111125},
      {UnitSystem::CentimetersCentimeters, "1020", "250", "2.2225", 5.1, 2.5, 0.0111125},
  };
  for (const Case& c : cases) {
    DesignTable d = designOf(c.unit, 3);
    for (int e = 1; e <= 3; ++e) setElement(d, e, c.length, c.spacing, c.diameter);
    ElementGeometry g;
    d.toGeometry(g);
    for (int e = 1; e <= 3; ++e) {
      const auto label = ::testing::Message() << "unit " << static_cast<int>(c.unit) << " element " << e;
      EXPECT_NEAR(g.halfLength[e], c.halfLength, 5e-7 * c.halfLength) << label;
      EXPECT_NEAR(g.radius[e], c.radius, 5e-7 * c.radius) << label;
      EXPECT_NEAR(g.position[e], e == 1 ? 0 : c.position, 5e-7 * c.position) << label;
    }
  }
}

TEST(ConvertDesign, MultiplyingFactorsAreSinglePrecisionAndDivisionsExact) {
  DesignTable feet = designOf(UnitSystem::FeetInches, 2);
  setElement(feet, 2, "10", "12", ".875");
  DesignTable metres = designOf(UnitSystem::MetersCentimeters, 2);
  setElement(metres, 2, "10.2", "2.5", "2.2225");
  ElementGeometry f;
  ElementGeometry m;
  feet.toGeometry(f);
  metres.toGeometry(m);
  EXPECT_EQ(f.halfLength[2], 10 * 0.15240000188350677);
  EXPECT_EQ(f.position[2], 12 * 0.30480000376701355);
  EXPECT_EQ(m.halfLength[2], 5.1);
  EXPECT_EQ(m.position[2], 2.5);
  EXPECT_EQ(m.radius[2], 2.2225 / 200);
}

TEST(ConvertDesign, TwoElementsLeaveTheRestAndTheReflectorStaysAtTheOrigin) {
  DesignTable d = designOf(UnitSystem::MetersCentimeters, 2);
  setElement(d, 1, "10.6", "3.5", "2");
  setElement(d, 2, "10", "2.5 m", "x");
  setElement(d, 3, "9.5", "4", "2");  // stale text from a larger design
  ElementGeometry g;
  g.halfLength[3] = 7;
  g.position[3] = 7;
  d.toGeometry(g);
  EXPECT_EQ(g.halfLength[1], 5.3);
  EXPECT_EQ(g.radius[1], 0.01);
  EXPECT_EQ(g.position[1], 0);
  EXPECT_EQ(g.position[2], 2.5);
  EXPECT_EQ(g.radius[2], 0);
  EXPECT_EQ(g.halfLength[3], 7);
  EXPECT_EQ(g.position[3], 7);
}

}  // namespace
}  // namespace lobecad::engine
