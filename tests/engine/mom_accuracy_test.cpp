// The method of moments against NEC-2: the figures nec2c (extended thin-wire
// kernel) gave for the examples and a set of generated Yagis, recorded with
// their decks in fixtures/nec/ by scripts/record-nec-fixtures.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/mom_method.h"
#include "engine/pattern.h"
#include "support/recorded_nec.h"

namespace lobecad::engine {
namespace {

const std::filesystem::path fixtures = std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/engine/fixtures/nec";

struct NecPoint {
  double frequencyMhz, resistance, reactance, gainDbi, frontToBackDb, eBeamwidthDeg, hBeamwidthDeg;
};

struct NecDesign {
  std::string name;
  int elementCount = 0;
  ElementGeometry geometry;
  std::vector<NecPoint> points;
};

std::vector<NecDesign> recordedDesigns() {
  auto cases = testsupport::readRecordedNec<NecDesign>(
      fixtures, [](NecDesign& c, const std::string& word, std::istringstream& fields) {
        if (word != "point") return;
        // A plane without a half-power point reads "nan".
        double values[7];
        for (double& v : values) {
          std::string text;
          fields >> text;
          v = std::strtod(text.c_str(), nullptr);
        }
        c.points.push_back({values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
      });
  std::erase_if(cases, [](const NecDesign& d) { return d.elementCount == 0; });
  return cases;
}

// The targets: gain within 0.15 dB, F/B within 1 dB where NEC-2's is under
// 25 dB, R and X within 3 ohms, beamwidths within 1 degree.
struct Tolerance {
  double gainDb = 0.15;
  double frontToBackDb = 1;
  double ohms = 3;
  double beamwidthDeg = 1;
};

TEST(MomAccuracy, TheFixturesCoverTheExamplesAndTwoToTwentyElements) {
  const std::vector<NecDesign> designs = recordedDesigns();
  int fewest = maxElements;
  int most = 0;
  for (const NecDesign& d : designs) {
    fewest = std::min(fewest, d.elementCount);
    most = std::max(most, d.elementCount);
    EXPECT_TRUE(std::filesystem::exists(fixtures / (d.name + ".nec"))) << d.name << ": its deck";
    EXPECT_FALSE(d.points.empty()) << d.name;
  }
  EXPECT_EQ(fewest, 2);
  EXPECT_EQ(most, 20);
  for (const char* example : {"3EL20M", "5EL6M", "16EL2M", "20EL2M"}) {
    EXPECT_TRUE(std::any_of(designs.begin(), designs.end(), [&](const NecDesign& d) { return d.name == example; }))
        << example;
  }
}

TEST(MomAccuracy, TheDefaultMethodMeetsNec2OnEveryRecordedDesign) {
  const ModelOptions options;  // the method of moments, its default basis count
  for (const NecDesign& d : recordedDesigns()) {
    for (const NecPoint& p : d.points) {
      SCOPED_TRACE(d.name + " at " + std::to_string(p.frequencyMhz) + " MHz");
      const Tolerance t;
      const Analysis a = analyseModel(options, d.geometry, d.elementCount, p.frequencyMhz);
      EXPECT_NEAR(a.gainDbi, p.gainDbi, t.gainDb);
      if (p.frontToBackDb < 25) {
        EXPECT_NEAR(a.frontToBackDb, p.frontToBackDb, t.frontToBackDb);
      }
      EXPECT_NEAR(a.feedResistance, p.resistance, t.ohms);
      EXPECT_NEAR(a.feedReactance, p.reactance, t.ohms);
      const PatternFigures f = patternFigures(*modelFarField(options, d.geometry, d.elementCount, p.frequencyMhz));
      // A plane that never falls to half power has no beamwidth in either.
      ASSERT_TRUE(std::isfinite(p.eBeamwidthDeg));  // the E-plane has its null along the elements
      ASSERT_TRUE(f.eBeamwidthDeg);
      EXPECT_NEAR(*f.eBeamwidthDeg, p.eBeamwidthDeg, t.beamwidthDeg);
      if (std::isfinite(p.hBeamwidthDeg)) {
        ASSERT_TRUE(f.hBeamwidthDeg);
        EXPECT_NEAR(*f.hBeamwidthDeg, p.hBeamwidthDeg, t.beamwidthDeg);
      } else {
        EXPECT_FALSE(f.hBeamwidthDeg);
      }
    }
  }
}

TEST(MomAccuracy, GainAndFrontToBackConvergeAsTheBasisCountGrows) {
  for (const NecDesign& d : recordedDesigns()) {
    const NecPoint& p = d.points[d.points.size() / 2];  // the design frequency
    SCOPED_TRACE(d.name);
    std::vector<Analysis> byBasis;
    for (int basis = 1; basis <= maxMomBasis; basis += 2) {
      byBasis.push_back(analyseModel({AnalysisModel::mom, basis}, d.geometry, d.elementCount, p.frequencyMhz));
    }
    const Analysis& finest = byBasis.back();
    // From 3 basis functions on, each step at least as close to the finest as
    // the step before, but for a few thousandths of a dB.
    for (std::size_t i = 2; i + 1 < byBasis.size(); ++i) {
      EXPECT_LE(std::fabs(byBasis[i].gainDbi - finest.gainDbi),
                std::fabs(byBasis[i - 1].gainDbi - finest.gainDbi) + 0.005)
          << 2 * i + 1 << " basis functions";
      EXPECT_LE(std::fabs(byBasis[i].frontToBackDb - finest.frontToBackDb),
                std::fabs(byBasis[i - 1].frontToBackDb - finest.frontToBackDb) + 0.03)
          << 2 * i + 1 << " basis functions";
    }
    const Analysis& next = byBasis[byBasis.size() - 2];
    EXPECT_NEAR(next.gainDbi, finest.gainDbi, 0.01);
    EXPECT_NEAR(next.frontToBackDb, finest.frontToBackDb, 0.05);
  }
}

// The end correction reproduces the lone wires it was fitted to: at the
// fitted points themselves the method gives NEC-2's feed reactance (driven)
// and the phase of NEC-2's induced current (parasitic).
TEST(MomAccuracy, TheEndCorrectionGivesTheLoneWiresNec2sFigures) {
  std::ifstream in(fixtures / "lone-wires.txt");
  const double k = 2 * std::numbers::pi;  // a wavelength of 1 m
  int wires = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string word;
    double a, h, r, x, iRe, iIm;
    if (!(fields >> word) || word != "wire" || !(fields >> a >> h >> r >> x >> iRe >> iIm)) continue;
    ++wires;
    for (int basis = 1; basis <= maxMomBasis; basis += 2) {
      SCOPED_TRACE("radius " + std::to_string(a) + ", half-length " + std::to_string(h) + ", basis " +
                   std::to_string(basis));
      const Complex z = momLoneElementImpedance(h + momEndShift(basis, a, h, true) / 2, a, basis, k);
      // The table keeps seven decimals of a wavelength.
      EXPECT_NEAR(z.im, x, 0.005);
      const Complex i = momLoneElementInducedCurrent(h + momEndShift(basis, a, h, false) / 2, a, basis, k);
      EXPECT_NEAR(std::atan2(i.im, i.re), std::atan2(iIm, iRe), 1e-4);
    }
  }
  EXPECT_EQ(wires, 48);
}

}  // namespace
}  // namespace lobecad::engine
