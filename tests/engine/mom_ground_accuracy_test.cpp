// The method of moments over ground against NEC-2: the figures nec2c gave for
// the example 3EL20M.INP at three heights over perfect ground (GN 1) and over
// average ground in its reflection-coefficient approximation (GN 0),
// recorded with their decks in fixtures/nec-ground/ by
// scripts/record-nec-ground-fixtures.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis_model.h"
#include "support/recorded_nec.h"

namespace lobecad::engine {
namespace {

const std::filesystem::path fixtures = std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/engine/fixtures/nec-ground";

struct GroundCase {
  std::string name;
  int elementCount = 0;
  ElementGeometry geometry;
  GroundOptions ground;
  double frequencyMhz = 0, resistance = 0, reactance = 0, takeOffDeg = 0, gainDbi = 0, frontToBackDb = 0,
         beamwidthDeg = 0;
};

std::vector<GroundCase> recordedCases() {
  return testsupport::readRecordedNec<GroundCase>(
      fixtures, [](GroundCase& c, const std::string& word, std::istringstream& fields) {
        if (word == "ground") {
          std::string kind;
          fields >> kind >> c.ground.heightM >> c.ground.permittivity >> c.ground.conductivity;
          c.ground.kind = kind == "perfect" ? GroundKind::perfect : GroundKind::real;
        } else if (word == "point") {
          fields >> c.frequencyMhz >> c.resistance >> c.reactance >> c.takeOffDeg >> c.gainDbi >> c.frontToBackDb >>
              c.beamwidthDeg;
        }
      });
}

TEST(MomGroundAccuracy, TheFixturesCoverThreeHeightsOverBothGrounds) {
  const std::vector<GroundCase> cases = recordedCases();
  ASSERT_EQ(cases.size(), 6U);
  int perfect = 0;
  for (const GroundCase& c : cases) {
    EXPECT_EQ(c.elementCount, 3) << c.name;
    EXPECT_GT(c.frequencyMhz, 0) << c.name;
    perfect += c.ground.kind == GroundKind::perfect;
  }
  EXPECT_EQ(perfect, 3);
}

// Take-off angle within 1 degree, the gain there within 0.3 dB, feed R and X
// within 3 ohms; F/B at the take-off angle within 1 dB and the elevation
// beamwidth within 1 degree.
TEST(MomGroundAccuracy, MeetsNec2OverGround) {
  for (const GroundCase& c : recordedCases()) {
    SCOPED_TRACE(c.name);
    ModelOptions options;
    options.ground = c.ground;
    const Analysis a = analyseModel(options, c.geometry, c.elementCount, c.frequencyMhz);
    const GroundFigures f = groundFigures(options, c.geometry, c.elementCount, c.frequencyMhz);
    EXPECT_NEAR(a.feedResistance, c.resistance, 3);
    EXPECT_NEAR(a.feedReactance, c.reactance, 3);
    EXPECT_NEAR(f.takeOffDeg, c.takeOffDeg, 1);
    EXPECT_NEAR(f.gainDbi, c.gainDbi, 0.3);
    EXPECT_NEAR(f.frontToBackDb, c.frontToBackDb, 1);
    ASSERT_TRUE(f.elevationBeamwidthDeg.has_value());
    EXPECT_NEAR(*f.elevationBeamwidthDeg, c.beamwidthDeg, 1);
    // The analysis takes its gain and F/B where the figures do.
    EXPECT_DOUBLE_EQ(a.takeOffDeg, f.takeOffDeg);
    EXPECT_DOUBLE_EQ(a.gainDbi, f.gainDbi);
  }
}

}  // namespace
}  // namespace lobecad::engine
