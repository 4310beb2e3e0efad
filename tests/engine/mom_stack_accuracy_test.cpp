// Stacked beams against NEC-2: the figures nec2c gave for two copies of the
// example 3EL20M.INP fed in phase, one above the other at three distances
// (fixtures/nec-stack/), side by side at two (fixtures/nec-stack-side/) and
// one above the other over perfect and average ground
// (fixtures/nec-stack-ground/), recorded with their decks by
// scripts/record-nec-stack-fixtures.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/stacked_array.h"
#include "support/recorded_nec.h"

namespace lobecad::engine {
namespace {

const std::filesystem::path fixtures = std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/engine/fixtures/nec-stack";
const std::filesystem::path sideFixtures =
    std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/engine/fixtures/nec-stack-side";
const std::filesystem::path groundFixtures =
    std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/engine/fixtures/nec-stack-ground";

struct StackCase {
  std::string name;
  int elementCount = 0;
  ElementGeometry geometry;
  int beams = 0;
  double spacingM = 0;
  StackArrangement arrangement = StackArrangement::vertical;
  std::vector<Complex> feeds;
  double frequencyMhz = 0, gainDbi = 0, frontToBackDb = 0, eBeamwidthDeg = 0, hBeamwidthDeg = 0;
  // Over ground: the lower beam's height and the elevation figures.
  ModelOptions model;
  double takeOffDeg = 0, elevationBeamwidthDeg = 0;
};

std::vector<StackCase> recordedCases(const std::filesystem::path& folder = fixtures) {
  return testsupport::readRecordedNec<StackCase>(
      folder, [](StackCase& c, const std::string& word, std::istringstream& fields) {
        if (word == "stack") {
          fields >> c.beams >> c.spacingM;
        } else if (word == "arrangement") {
          std::string arrangement;
          fields >> arrangement;
          c.arrangement = arrangement == "side" ? StackArrangement::side : StackArrangement::vertical;
        } else if (word == "feed") {
          Complex z;
          fields >> z.re >> z.im;
          c.feeds.push_back(z);
        } else if (word == "ground") {
          std::string kind;
          GroundOptions& g = c.model.ground;
          fields >> kind >> g.heightM >> g.permittivity >> g.conductivity;
          g.kind = kind == "perfect" ? GroundKind::perfect : GroundKind::real;
        } else if (word == "point" && c.model.ground.overGround()) {
          fields >> c.frequencyMhz >> c.takeOffDeg >> c.gainDbi >> c.frontToBackDb >> c.elevationBeamwidthDeg;
        } else if (word == "point") {
          fields >> c.frequencyMhz >> c.gainDbi >> c.frontToBackDb >> c.eBeamwidthDeg >> c.hBeamwidthDeg;
        }
      });
}

void expectFeeds(const StackedResult& r, const StackCase& c) {
  ASSERT_EQ(r.feedImpedance.size(), c.feeds.size());
  for (std::size_t b = 0; b < c.feeds.size(); ++b) {
    EXPECT_NEAR(r.feedImpedance[b].re, c.feeds[b].re, 3);
    EXPECT_NEAR(r.feedImpedance[b].im, c.feeds[b].im, 3);
  }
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
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 5, 10), std::invalid_argument);
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 2, 0), std::invalid_argument);
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 2, -1), std::invalid_argument);
  // Side by side the reflectors' tips meet at twice their half-length.
  const double tips = 2 * c.geometry.halfLength[1];
  EXPECT_DOUBLE_EQ(stackedTouchingDistance(c.geometry, 3, StackArrangement::side), tips);
  EXPECT_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 2, tips, StackArrangement::side),
               std::invalid_argument);
  EXPECT_NO_THROW(analyseStacked({}, c.geometry, 3, c.frequencyMhz, 2, tips * 1.01, StackArrangement::side));
  ModelOptions ground;
  ground.ground.kind = GroundKind::perfect;
  ground.ground.heightM = 10;
  EXPECT_THROW(stackedFarField(ground, c.geometry, 3, c.frequencyMhz, 2, 10), std::invalid_argument);
  EXPECT_THROW(stackedGroundField({}, c.geometry, 3, c.frequencyMhz, 2, 10), std::invalid_argument);
  EXPECT_THROW(bestStacking(ground, c.geometry, 3, c.frequencyMhz, 2, 5, 20, 4, 10.0), std::invalid_argument);
}

// Side by side: gain within 0.15 dB, F/B within 1 dB, each feed's R and X
// within 3 ohms, the beamwidths within 1 degree.
TEST(MomStackSideAccuracy, MeetsNec2) {
  const std::vector<StackCase> cases = recordedCases(sideFixtures);
  ASSERT_EQ(cases.size(), 2U);
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.arrangement, StackArrangement::side);
    const StackedResult r =
        analyseStacked({}, c.geometry, c.elementCount, c.frequencyMhz, c.beams, c.spacingM, c.arrangement);
    EXPECT_NEAR(r.figures.forwardGainDbi, c.gainDbi, 0.15);
    EXPECT_NEAR(r.figures.frontToBackDb, c.frontToBackDb, 1);
    expectFeeds(r, c);
    ASSERT_TRUE(r.figures.eBeamwidthDeg && r.figures.hBeamwidthDeg);
    EXPECT_NEAR(*r.figures.eBeamwidthDeg, c.eBeamwidthDeg, 1);
    EXPECT_NEAR(*r.figures.hBeamwidthDeg, c.hBeamwidthDeg, 1);
  }
}

// Two beams over ground, one above the other (the lower at 10 m) and side by
// side (at 10 m): the take-off angle within 1 degree, the gain there within 0.15 dB, F/B there within 1 dB, each feed
// within 3 ohms, the elevation beamwidth within 1 degree.
TEST(MomStackGroundAccuracy, MeetsNec2) {
  const std::vector<StackCase> cases = recordedCases(groundFixtures);
  ASSERT_EQ(cases.size(), 3U);
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StackedResult r =
        analyseStacked(c.model, c.geometry, c.elementCount, c.frequencyMhz, c.beams, c.spacingM, c.arrangement);
    ASSERT_TRUE(r.ground);
    EXPECT_NEAR(r.ground->takeOffDeg, c.takeOffDeg, 1);
    EXPECT_NEAR(r.ground->gainDbi, c.gainDbi, 0.15);
    EXPECT_NEAR(r.ground->frontToBackDb, c.frontToBackDb, 1);
    expectFeeds(r, c);
    ASSERT_TRUE(r.ground->elevationBeamwidthDeg);
    EXPECT_NEAR(*r.ground->elevationBeamwidthDeg, c.elevationBeamwidthDeg, 1);
  }
}

// The folded unknowns against every basis function solved on its own: side
// by side two and three beams (mirror images of each other about the array's
// centre), in free space and over real ground, and one above the other, whose
// per-element folding the full system checks in turn.
TEST(MomStack, FoldedUnknownsAgreeWithTheFullSystem) {
  const StackCase c = recordedCases(sideFixtures).front();
  ModelOptions real;
  real.ground = {GroundKind::real, 12, 0.005, 13, std::nullopt};
  struct Layout {
    int beams;
    StackArrangement arrangement;
    ModelOptions model;
  };
  const Layout layouts[] = {{2, StackArrangement::side, {}},
                            {3, StackArrangement::side, {}},
                            {2, StackArrangement::side, real},
                            {2, StackArrangement::vertical, {}},
                            {3, StackArrangement::vertical, real}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.beams);
    const StackedResult folded =
        analyseStacked(l.model, c.geometry, 3, c.frequencyMhz, l.beams, c.spacingM, l.arrangement);
    const StackedResult full =
        analyseStacked(l.model, c.geometry, 3, c.frequencyMhz, l.beams, c.spacingM, l.arrangement, false);
    ASSERT_EQ(folded.feedImpedance.size(), full.feedImpedance.size());
    for (std::size_t b = 0; b < full.feedImpedance.size(); ++b) {
      EXPECT_NEAR(folded.feedImpedance[b].re, full.feedImpedance[b].re, 1e-6);
      EXPECT_NEAR(folded.feedImpedance[b].im, full.feedImpedance[b].im, 1e-6);
    }
    EXPECT_NEAR(folded.gainDbi(), full.gainDbi(), 1e-6);
    if (l.arrangement == StackArrangement::side) {
      EXPECT_NEAR(folded.feedImpedance.front().re, folded.feedImpedance.back().re, 1e-9);
    }
  }
}

// One beam through the stacked path over ground is the lone beam's ground
// analysis; side by side far apart, the pair gains near 3 dB at the take-off angle.
TEST(MomStack, OverGroundOneBeamIsTheLoneBeam) {
  const StackCase c = recordedCases(groundFixtures).back();
  ASSERT_EQ(c.arrangement, StackArrangement::vertical);
  const GroundFigures lone = groundFigures(c.model, c.geometry, 3, c.frequencyMhz);
  const Analysis analysis = analyseModel(c.model, c.geometry, 3, c.frequencyMhz);
  const StackedResult one = analyseStacked(c.model, c.geometry, 3, c.frequencyMhz, 1, 1);
  ASSERT_TRUE(one.ground);
  EXPECT_NEAR(one.ground->gainDbi, lone.gainDbi, 1e-6);
  EXPECT_NEAR(one.ground->takeOffDeg, lone.takeOffDeg, 1e-6);
  EXPECT_NEAR(one.feedImpedance[0].re, analysis.feedResistance, 1e-9);
  const StackedResult far = analyseStacked(c.model, c.geometry, 3, c.frequencyMhz, 2, 2000, StackArrangement::side);
  EXPECT_NEAR(far.gainDbi() - lone.gainDbi, 3.01, 0.05);
  const std::unique_ptr<GroundPattern> field =
      stackedGroundField(c.model, c.geometry, 3, c.frequencyMhz, 2, c.spacingM);
  const StackedResult pair = analyseStacked(c.model, c.geometry, 3, c.frequencyMhz, 2, c.spacingM);
  EXPECT_NEAR(10 * std::log10(field->gain(pair.ground->takeOffDeg, 0)), pair.ground->gainDbi, 1e-6);
}

}  // namespace
}  // namespace lobecad::engine
