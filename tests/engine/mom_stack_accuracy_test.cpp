// Stacked beams against NEC-2: the figures nec2c gave for two copies of the
// example 3EL20M.INP one above the other at three distances, fed in phase,
// recorded with their decks in fixtures/nec-stack/ by
// scripts/record-nec-stack-fixtures.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/stacked_array.h"
#include "support/recorded_nec.h"

namespace lobecad::engine {
namespace {

const std::filesystem::path fixtures = std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/engine/fixtures/nec-stack";

struct StackCase {
  std::string name;
  int elementCount = 0;
  ElementGeometry geometry;
  int beams = 0;
  double spacingM = 0;
  std::vector<Complex> feeds;
  double frequencyMhz = 0, gainDbi = 0, frontToBackDb = 0, eBeamwidthDeg = 0, hBeamwidthDeg = 0;
};

std::vector<StackCase> recordedCases() {
  return testsupport::readRecordedNec<StackCase>(
      fixtures, [](StackCase& c, const std::string& word, std::istringstream& fields) {
        if (word == "stack") {
          fields >> c.beams >> c.spacingM;
        } else if (word == "feed") {
          Complex z;
          fields >> z.re >> z.im;
          c.feeds.push_back(z);
        } else if (word == "point") {
          fields >> c.frequencyMhz >> c.gainDbi >> c.frontToBackDb >> c.eBeamwidthDeg >> c.hBeamwidthDeg;
        }
      });
}

TEST(MomStackAccuracy, TheFixturesCoverThreeDistances) {
  const std::vector<StackCase> cases = recordedCases();
  ASSERT_EQ(cases.size(), 3U);
  for (const StackCase& c : cases) {
    EXPECT_EQ(c.elementCount, 3) << c.name;
    EXPECT_EQ(c.beams, 2) << c.name;
    EXPECT_EQ(c.feeds.size(), 2U) << c.name;
  }
}

// Gain within 0.2 dB, F/B within 1 dB, each feed's R and X within 3 ohms,
// the beamwidths within 1 degree.
TEST(MomStackAccuracy, MeetsNec2) {
  for (const StackCase& c : recordedCases()) {
    SCOPED_TRACE(c.name);
    const StackedResult r = analyseStacked({}, c.geometry, c.elementCount, c.frequencyMhz, c.beams, c.spacingM);
    EXPECT_NEAR(r.figures.forwardGainDbi, c.gainDbi, 0.2);
    EXPECT_NEAR(r.figures.frontToBackDb, c.frontToBackDb, 1);
    ASSERT_EQ(r.feedImpedance.size(), c.feeds.size());
    for (std::size_t b = 0; b < c.feeds.size(); ++b) {
      EXPECT_NEAR(r.feedImpedance[b].re, c.feeds[b].re, 3);
      EXPECT_NEAR(r.feedImpedance[b].im, c.feeds[b].im, 3);
    }
    ASSERT_TRUE(r.figures.eBeamwidthDeg && r.figures.hBeamwidthDeg);
    EXPECT_NEAR(*r.figures.eBeamwidthDeg, c.eBeamwidthDeg, 1);
    EXPECT_NEAR(*r.figures.hBeamwidthDeg, c.hBeamwidthDeg, 1);
  }
}

// One beam through the stacked path is the lone beam's analysis; far apart,
// each beam of a pair sees the lone beam's feed impedance and the pair gains
// near 3 dB.
TEST(MomStack, OneBeamIsTheLoneBeamAndFarBeamsBarelyCouple) {
  const StackCase c = recordedCases().front();
  const Analysis lone = analyseModel({}, c.geometry, c.elementCount, c.frequencyMhz);
  const StackedResult one = analyseStacked({}, c.geometry, c.elementCount, c.frequencyMhz, 1, 1);
  EXPECT_NEAR(one.figures.forwardGainDbi, lone.gainDbi, 1e-6);
  EXPECT_NEAR(one.feedImpedance[0].re, lone.feedResistance, 1e-9);
  EXPECT_NEAR(one.feedImpedance[0].im, lone.feedReactance, 1e-9);
  const StackedResult far = analyseStacked({}, c.geometry, c.elementCount, c.frequencyMhz, 2, 2000);
  EXPECT_NEAR(far.feedImpedance[1].re, lone.feedResistance, 0.1);
  EXPECT_NEAR(far.figures.forwardGainDbi - lone.gainDbi, 3.01, 0.05);
}

// Four beams: the outer two and the inner two feed alike.
TEST(MomStack, FourBeamsAreSymmetric) {
  const StackCase c = recordedCases().front();
  const StackedResult r = analyseStacked({}, c.geometry, c.elementCount, c.frequencyMhz, 4, c.spacingM);
  ASSERT_EQ(r.feedImpedance.size(), 4U);
  EXPECT_NEAR(r.feedImpedance[0].re, r.feedImpedance[3].re, 1e-9);
  EXPECT_NEAR(r.feedImpedance[1].im, r.feedImpedance[2].im, 1e-9);
  EXPECT_GT(r.figures.forwardGainDbi, c.gainDbi);
}

TEST(MomStack, BestStackingMeetsItsSideLobeLimit) {
  const StackCase c = recordedCases().front();
  const double wavelength = 299.792458 / c.frequencyMhz;
  const auto best = bestStacking({}, c.geometry, c.elementCount, c.frequencyMhz, 2, 0.5 * wavelength, 2 * wavelength,
                                 60, std::nullopt);
  ASSERT_TRUE(best);
  // Between the recorded 0.6 and 1 wavelength, above both.
  EXPECT_GT(best->spacingM, 0.6 * wavelength);
  EXPECT_LT(best->spacingM, wavelength);
  for (const StackCase& other : recordedCases()) EXPECT_GE(best->figures.forwardGainDbi, other.gainDbi - 0.2);
  const auto limited =
      bestStacking({}, c.geometry, c.elementCount, c.frequencyMhz, 2, 0.5 * wavelength, 2 * wavelength, 60, 15.0);
  ASSERT_TRUE(limited);
  ASSERT_TRUE(limited->figures.sideLobe);
  EXPECT_LE(limited->figures.sideLobeDb, -15);
  EXPECT_LT(limited->spacingM, best->spacingM);
  // From 0.9 wavelengths up every spacing has a side lobe in the front half.
  EXPECT_FALSE(
      bestStacking({}, c.geometry, c.elementCount, c.frequencyMhz, 2, 0.9 * wavelength, 2 * wavelength, 20, 99.0));
}

TEST(MomStack, RefusesWhatItCannotAnalyse) {
  const StackCase c = recordedCases().front();
  ModelOptions emf(AnalysisModel::emf);
  EXPECT_THROW(analyseStacked(emf, c.geometry, 3, c.frequencyMhz, 2, 10), std::invalid_argument);
  ModelOptions ground;
  ground.ground.kind = GroundKind::perfect;
  ground.ground.heightM = 10;
  EXPECT_THROW(analyseStacked(ground, c.geometry, 3, c.frequencyMhz, 2, 10), std::invalid_argument);
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 5, 10), std::invalid_argument);
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 2, 0), std::invalid_argument);
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 2, -1), std::invalid_argument);
}

}  // namespace
}  // namespace lobecad::engine
