#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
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
  d.text(element, engine::DesignColumn::length) = length;
  d.text(element, engine::DesignColumn::spacing) = spacing;
  d.text(element, engine::DesignColumn::diameter) = diameter;
}

TEST(DesignToGeometry, EachUnitSystemToSevenDigits) {
  struct Case {
    UnitSystem unit;
    const char *length, *spacing, *diameter;
    double halfLength, position, radius;
  };
  const Case cases[] = {
      {UnitSystem::feetInches, "10", "12", ".875", 1.524, 3.6576, 0.0111125},
      {UnitSystem::metersCentimeters, "10.2", "2.5", "2.2225", 5.1, 2.5, 0.0111125},
      {UnitSystem::inchesInches, "200", "80", ".875", 2.54, 2.032, 0.0111125},
      {UnitSystem::centimetersCentimeters, "1020", "250", "2.2225", 5.1, 2.5, 0.0111125},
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

TEST(DesignToGeometry, MultiplyingFactorsAreSinglePrecisionAndDivisionsExact) {
  DesignTable feet = designOf(UnitSystem::feetInches, 2);
  setElement(feet, 2, "10", "12", ".875");
  DesignTable metres = designOf(UnitSystem::metersCentimeters, 2);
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

TEST(DesignToGeometry, TwoElementsLeaveTheRestAndTheReflectorStaysAtTheOrigin) {
  DesignTable d = designOf(UnitSystem::metersCentimeters, 2);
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

TEST(DesignTable, UnitCodesGiveTheirSystemAndLabelsBothWays) {
  struct Case {
    const char* code;
    UnitSystem system;
    const char *lengthLabel, *diameterLabel;
  };
  const Case cases[] = {
      {"E", UnitSystem::feetInches, "ft.", "in."},
      {"M", UnitSystem::metersCentimeters, "M", "Cm"},
      {"I", UnitSystem::inchesInches, "in.", "in."},
      {"C", UnitSystem::centimetersCentimeters, "Cm", "Cm"},
  };
  for (const Case& c : cases) {
    DesignTable byCode;
    byCode.unitCode = c.code;
    ASSERT_TRUE(byCode.applyUnitCode()) << c.code;
    DesignTable bySystem;
    bySystem.setUnits(c.system);
    for (const DesignTable* d : {&byCode, &bySystem}) {
      EXPECT_EQ(d->unitSystem, c.system) << c.code;
      EXPECT_EQ(d->unitCode, c.code);
      EXPECT_EQ(d->lengthUnitLabel, c.lengthLabel) << c.code;
      EXPECT_EQ(d->diameterUnitLabel, c.diameterLabel) << c.code;
    }
  }
  // Any other code changes nothing.
  DesignTable d;
  d.setUnits(UnitSystem::feetInches);
  for (const char* code : {"", "e", "EM", "X"}) {
    d.unitCode = code;
    EXPECT_FALSE(d.applyUnitCode()) << code;
    EXPECT_EQ(d.unitSystem, UnitSystem::feetInches);
    EXPECT_EQ(d.lengthUnitLabel, "ft.");
  }
}

TEST(DesignTable, CellsAreElementsOneToTwentyInThreeColumns) {
  DesignTable d;
  d.text(20, DesignColumn::diameter) = "1";
  d.text(1, DesignColumn::length) = "2";
  EXPECT_EQ(d.value(20, DesignColumn::diameter), 1);
  EXPECT_EQ(d.text(1, DesignColumn::spacing), "");
  EXPECT_THROW(d.text(0, DesignColumn::length), std::out_of_range);
  EXPECT_THROW(d.text(21, DesignColumn::length), std::out_of_range);
  EXPECT_THROW(static_cast<const DesignTable&>(d).text(-1, DesignColumn::spacing), std::out_of_range);
}

TEST(DesignTable, FirstZeroCellGoesColumnByColumnPastTheReflectorsSpacing) {
  struct Case {
    const char* name;
    std::array<const char*, 9> cells;  // lengths, spacings, diameters of elements 1 to 3
    std::optional<DesignCell> zero;
  };
  const Case cases[] = {
      {"none", {"10", "9.5", "9", "", "2", "4", "1", "1", "1"}, std::nullopt},
      {"a length", {"10", "0", "9", "0", "2", "4", "1", "1", "0"}, DesignCell{2, DesignColumn::length}},
      {"text reads 0", {"10", "9.5", "9", "7", "x", "4", "1", "1", "1"}, DesignCell{2, DesignColumn::spacing}},
      {"a diameter", {"10", "9.5", "9", "", "2", "4", "1", "1", "-"}, DesignCell{3, DesignColumn::diameter}},
  };
  for (const Case& c : cases) {
    DesignTable d;
    d.elementCount = 3;
    d.text(4, DesignColumn::length) = "0";  // past the count
    for (std::size_t i = 0; i < c.cells.size(); ++i)
      d.text(static_cast<int>(i % 3) + 1, designColumns.at(i / 3)) = c.cells.at(i);
    const std::optional<DesignCell> zero = d.firstZeroCell();
    ASSERT_EQ(zero.has_value(), c.zero.has_value()) << c.name;
    if (zero) {
      EXPECT_EQ(zero->element, c.zero->element) << c.name;
      EXPECT_EQ(zero->column, c.zero->column) << c.name;
    }
  }
}

TEST(DesignTable, SetValueWritesTheColumnsDecimals) {
  struct Case {
    DesignColumn column;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {DesignColumn::length, 2.94123456, "2.9412"},    {DesignColumn::spacing, 1.19999999, "1.2"},
      {DesignColumn::length, 2.60005, "2.6"},          {DesignColumn::length, 12, "12"},
      {DesignColumn::diameter, 2.2225, "2.2225"},      {DesignColumn::diameter, 0.8750049, "0.875"},
      {DesignColumn::diameter, 0.12345678, "0.12346"}, {DesignColumn::spacing, 0.00004, "0"},
  };
  for (const Case& c : cases) {
    DesignTable d;
    d.setValue(2, c.column, c.value);
    EXPECT_EQ(d.text(2, c.column), c.text) << c.value;
  }
}

TEST(DesignTable, FromGeometryIsTheInverseOfTheConversion) {
  ElementGeometry g;
  g.halfLength = {0, 5.3, 5.1, 4.95};
  g.radius = {0, 0.01, 0.0111125, 0.0111125};
  g.position = {0, 0, 2.5, 4.25};
  for (const UnitSystem unit : {UnitSystem::feetInches, UnitSystem::metersCentimeters, UnitSystem::inchesInches,
                                UnitSystem::centimetersCentimeters}) {
    const DesignTable d = DesignTable::fromGeometry(g, 3, unit);
    EXPECT_EQ(d.elementCount, 3);
    EXPECT_EQ(d.unitSystem, unit);
    EXPECT_FALSE(d.unitCode.empty());
    const ElementGeometry back = d.geometry();
    for (int e = 1; e <= 3; ++e) {
      const auto label = ::testing::Message() << "unit " << static_cast<int>(unit) << " element " << e;
      EXPECT_NEAR(back.halfLength[e], g.halfLength[e], 1e-15 * g.halfLength[e]) << label;
      EXPECT_NEAR(back.radius[e], g.radius[e], 1e-15 * g.radius[e]) << label;
      EXPECT_NEAR(back.position[e], g.position[e], 1e-15 * g.position[e]) << label;
    }
  }
  // In metres the cells are the plain decimals.
  const DesignTable m = DesignTable::fromGeometry(g, 3, UnitSystem::metersCentimeters);
  EXPECT_EQ(m.text(1, DesignColumn::length), "10.6");
  EXPECT_EQ(m.text(1, DesignColumn::spacing), "0");
  EXPECT_EQ(m.text(2, DesignColumn::diameter), "2.2225");
  EXPECT_EQ(m.text(3, DesignColumn::spacing), "4.25");
}

}  // namespace
}  // namespace lobecad::engine
