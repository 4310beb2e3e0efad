/*
 * Checks far-field gains, and the figures drawn from them, against the analysis, against closed
 * forms and against a fine scan of the pattern. Most tests build a FarField from a geometry and
 * its currents, either solved by analyseDesign or written in by hand to get a pattern known in
 * advance, and pass it to patternFigures or radiationPattern. Angles are in degrees from the
 * forward direction along the boom, so 0 is forward and 180 backward in both planes; in the
 * E-plane the elements lie along 90.
 */
#include "engine/pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

#include "engine/engine_sites.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using std::numbers::pi;
using testing::referenceDesign;
using testing::referenceFrequency;
using testing::referenceWavelength;

double radians(double deg) { return deg * pi / 180; }
// The factor is 1/ln 10 cut after nine digits, and std::log10 is no substitute: at 8 dB it would
// differ by about 1.7e-8, more than the 1e-9 allowed in the comparisons below.
double decibels(double ratio) { return 10 * std::log(ratio) * 0.434294481; }

// Two elements of kh = pi/2 (element factor 1 across them): the driven one at
// the origin carrying 1 A, the other at kd along the boom carrying e^(j beta).
struct TwoElements {
  // Both are in radians: kd is the spacing times the wave number, beta the phase of element 1
  // relative to element 2.
  double kd, beta;
  ElementGeometry geometry;
  Analysis currents;

  TwoElements(double kdValue, double betaValue) : kd(kdValue), beta(betaValue) {
    const double k = waveNumber(referenceFrequency);
    for (int e = 1; e <= 2; ++e) {
      // Dividing by k makes k times the half-length exactly a quarter turn, whatever the reference
      // frequency is.
      geometry.halfLength[e] = pi / 2 / k;
      geometry.radius[e] = 0.001;
    }
    geometry.position[1] = kd / k;
    currents.currentReal[1] = std::cos(beta);
    currents.currentImag[1] = std::sin(beta);
    currents.currentReal[2] = 1;
  }

  // 4 pi |E|^2 / (377 Re I2) with E = 60 F(theta) (1 + e^(j(kd cos phi + beta))).
  double gain(PatternPlane plane, double deg) const {
    const double phi = radians(deg);
    double factor = 1;
    if (plane == PatternPlane::e) {
      // At 90 degrees the true limit is 0, but rounding leaves about 6e-17 in both the numerator
      // and the denominator, and their quotient would come out near 1. The threshold catches that
      // direction and 270 degrees.
      factor = std::abs(std::cos(phi)) < 1e-15 ? 0 : std::cos(pi / 2 * std::sin(phi)) / std::abs(std::cos(phi));
    }
    // |1 + e^(j psi)|^2 equals 4 cos^2(psi / 2), with psi the phase difference of the two waves in
    // this direction; in phase it gives 4.
    const double array = 4 * std::pow(std::cos((kd * std::cos(phi) + beta) / 2), 2);
    // 3600 is 60 squared, and Re I2 is 1 here, so it does not appear. The leading constant is
    // about 1.3e-10 above 4 pi in relative terms; writing 4 * pi would move the result by more
    // than the 1e-12 used in the closed-form test.
    return 12.566370616 * 3600 * factor * factor * array / 377;
  }
};

TEST(Pattern, ForwardAndBackwardReproduceTheAnalysis) {
  struct Case {
    const char* name;
    ElementGeometry geometry;
    int count;
    double frequency;
  };
  ElementGeometry long20;
  for (int e = 1; e <= maxElements; ++e) {
    // Half-lengths shrink from 0.2245 wavelength at element 3 to 0.2075 at element 20, and the
    // boom reaches 0.2 + 0.25 * 18 = 4.7 wavelengths.
    long20.halfLength[e] = (e == 1 ? 0.255 : e == 2 ? 0.2375 : 0.2275 - 0.001 * e) * referenceWavelength;
    long20.radius[e] = 0.0127;
    long20.position[e] = e == 1 ? 0 : (0.2 + 0.25 * (e - 2)) * referenceWavelength;
  }
  const Case cases[] = {
      {"3 elements", referenceDesign(), 3, referenceFrequency},
      {"3 elements off its frequency", referenceDesign(), 3, 14.9},
      {"2 elements", referenceDesign(), 2, referenceFrequency},
      {"20 elements", long20, 20, referenceFrequency},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Analysis a = analyseDesign(c.geometry, c.count, c.frequency);
    const FarField field(c.geometry, c.count, c.frequency, a);
    const PatternFigures f = patternFigures(field);
    EXPECT_NEAR(f.forwardGainDbi, a.gainDbi, 1e-9);
    EXPECT_NEAR(f.frontToBackDb, a.frontToBackDb, 1e-9);
    EXPECT_NEAR(field.gainDbi(PatternPlane::h, 0), a.gainDbi, 1e-9);
    EXPECT_NEAR(field.gainDbi(PatternPlane::h, 180), f.backwardGainDbi, 1e-9);
    EXPECT_GE(f.frontToRearDb, 0);
    // The backward direction belongs to the rear half, so the strongest rear lobe is at least as
    // strong as the backward gain and this ratio cannot exceed front-to-back. The slack covers
    // rounding when the two are the same lobe.
    EXPECT_LE(f.frontToRearDb, f.frontToBackDb + 1e-12);
  }
}

TEST(Pattern, BothPlanesAreSymmetricAboutTheBoom) {
  const ElementGeometry g = referenceDesign();
  const FarField field(g, 3, referenceFrequency, analyseDesign(g, 3, referenceFrequency));
  const RadiationPattern p = radiationPattern(field, 2.5);
  ASSERT_EQ(p.ePlane.size(), 144u);
  for (std::size_t i = 1; i < p.ePlane.size(); ++i) {
    // Sample i is at 2.5 * i degrees, so 1 pairs with 143, that is 2.5 with 357.5. Sample 0 has no
    // partner, which is why the loop starts at 1. The gains must match exactly, not within a
    // tolerance.
    const std::size_t mirror = p.ePlane.size() - i;
    EXPECT_EQ(p.ePlane[i].gainDbi, p.ePlane[mirror].gainDbi) << p.ePlane[i].angleDeg;
    EXPECT_EQ(p.hPlane[i].gainDbi, p.hPlane[mirror].gainDbi) << p.hPlane[i].angleDeg;
  }
  EXPECT_EQ(p.ePlane[36].angleDeg, 90);
  EXPECT_EQ(p.ePlane[36].gainDbi, patternFloorDbi);  // along the elements
  EXPECT_EQ(p.ePlane[0].relativeDb, 0);
  EXPECT_EQ(p.hPlane[0].gainDbi, p.ePlane[0].gainDbi);
}

TEST(Pattern, LoneHalfWaveDipole) {
  // The reflector carries no current, so element 2 radiates alone.
  const double k = waveNumber(referenceFrequency);
  ElementGeometry g;
  g.halfLength[1] = g.halfLength[2] = pi / 2 / k;
  // With a single radiating element its place on the boom changes only the phase of the field, not
  // the gain.
  g.position[2] = 3.7;
  Analysis a;
  // One volt into 73.1 ohms. The gain goes as I^2 / Re I, that is as I, which puts 73.1 in the
  // divisor of the expected forward gain: 1.64, or about 2.15 dBi.
  a.currentReal[2] = 1 / 73.1;
  const FarField field(g, 2, referenceFrequency, a);
  const PatternFigures f = patternFigures(field);
  // cos(pi/2 cos theta) / sin theta falls to half power at 39.04 degrees from
  // broadside.
  ASSERT_TRUE(f.eBeamwidthDeg);
  EXPECT_NEAR(*f.eBeamwidthDeg, 78.08, 0.005);
  // The gain never falls to half power in this plane, so there is no beamwidth to report.
  EXPECT_FALSE(f.hBeamwidthDeg);  // a circle
  EXPECT_NEAR(f.forwardGainDbi, decibels(4 * pi * 3600 / (377 * 73.1)), 1e-9);
  EXPECT_NEAR(f.frontToBackDb, 0, 1e-12);
  // The only lobe besides the forward one is the backward one, as strong.
  EXPECT_EQ(f.rear.plane, PatternPlane::e);
  EXPECT_EQ(f.rear.angleDeg, 180);
  EXPECT_NEAR(f.frontToRearDb, 0, 1e-12);
  EXPECT_FALSE(f.sideLobe);
  EXPECT_EQ(f.mainLobe.angleDeg, 0);
  for (double deg : {10.0, 45.0, 100.0, 250.0}) {
    EXPECT_NEAR(field.gainDbi(PatternPlane::h, deg), f.forwardGainDbi, 1e-12) << deg;
  }
}

TEST(Pattern, TwoElementArrayFollowsItsClosedForm) {
  // The phase difference is -0.1 pi forward and -1.1 pi backward, so the array factor is 3.90
  // against 0.098, a front-to-back ratio of about 16 dB.
  const TwoElements pair(pi / 2, -1.2 * pi / 2);
  const FarField field(pair.geometry, 2, referenceFrequency, pair.currents);
  for (PatternPlane plane : {PatternPlane::e, PatternPlane::h}) {
    for (double deg = 0; deg < 360; deg += 7.5) {
      const double expected = pair.gain(plane, deg);
      // The tolerance is a fraction of the forward gain, since one relative to the expected value
      // would shrink to nothing at the nulls.
      EXPECT_NEAR(field.gain(plane, deg), expected, 1e-12 * pair.gain(plane, 0))
          << (plane == PatternPlane::e ? "E " : "H ") << deg;
    }
  }
  const PatternFigures f = patternFigures(field);
  // H-plane half power: cos((kd cos phi + beta) / 2) = cos((kd + beta) / 2) / sqrt 2.
  const double half = std::acos(std::cos((pair.kd + pair.beta) / 2) / std::sqrt(2.0));
  const double expectedH = 2 * std::acos((-2 * half - pair.beta) / pair.kd) * 180 / pi;
  ASSERT_TRUE(f.hBeamwidthDeg);
  EXPECT_NEAR(*f.hBeamwidthDeg, expectedH, 1e-6);
  ASSERT_TRUE(f.eBeamwidthDeg);
  // The element factor leaves no simple inverse for the E-plane, so the reported width is put back
  // into the closed form, which must give half the forward gain.
  EXPECT_NEAR(pair.gain(PatternPlane::e, *f.eBeamwidthDeg / 2), pair.gain(PatternPlane::e, 0) / 2,
              1e-9 * pair.gain(PatternPlane::e, 0));
  EXPECT_NEAR(f.frontToBackDb, decibels(pair.gain(PatternPlane::h, 0) / pair.gain(PatternPlane::h, 180)), 1e-9);
  // The H-plane falls all the way round, so the rear lobe is the E-plane's,
  // rising from the null along the elements.
  double rear = 0;
  for (double deg = 90; deg <= 180; deg += 0.001) rear = std::max(rear, pair.gain(PatternPlane::e, deg));
  EXPECT_EQ(f.rear.plane, PatternPlane::e);
  EXPECT_NEAR(f.frontToRearDb, decibels(pair.gain(PatternPlane::e, 0) / rear), 1e-6);
  EXPECT_FALSE(f.sideLobe);
}

TEST(Pattern, SideLobesOfALongArray) {
  // Six elements 0.3 wavelength apart with a progressive phase a little
  // beyond end-fire: side lobes between the nulls.
  const double k = waveNumber(referenceFrequency);
  ElementGeometry g;
  Analysis a;
  const int n = 6;
  for (int e = 1; e <= n; ++e) {
    g.halfLength[e] = pi / 2 / k;
    g.position[e] = (e - 1) * 0.3 * referenceWavelength;
    // Element 2 is the phase reference with a current of 1. Each step along the boom lags 113.4
    // degrees against a spacing of 108, leaving -5.4 degrees between neighbours in the forward
    // direction; the first null of six elements comes at -60 degrees.
    const double phase = -(e - 2) * 0.3 * 2 * pi * 1.05;
    a.currentReal[e] = std::cos(phase);
    a.currentImag[e] = std::sin(phase);
  }
  const FarField field(g, n, referenceFrequency, a);
  const PatternFigures f = patternFigures(field);
  // Fatal on failure, because the lines below dereference the optional.
  ASSERT_TRUE(f.sideLobe);
  EXPECT_GT(f.sideLobe->angleDeg, 0);
  EXPECT_LT(f.sideLobeDb, 0);
  // The reported lobe is a local maximum at least as strong as the grid shows.
  const double at = field.gain(f.sideLobe->plane, f.sideLobe->angleDeg);
  if (f.sideLobe->angleDeg < 180) {
    EXPECT_GE(at, field.gain(f.sideLobe->plane, f.sideLobe->angleDeg + 0.01));
    EXPECT_GE(at, field.gain(f.sideLobe->plane, f.sideLobe->angleDeg - 0.01));
  }
  // No peak of the front half outside the main lobe is stronger, and none of
  // the rear half stronger than the rear lobe.
  for (PatternPlane plane : {PatternPlane::e, PatternPlane::h}) {
    bool pastMainLobe = false;
    for (double deg = 0.05; deg < 180; deg += 0.05) {
      const double gain = field.gain(plane, deg);
      const double before = field.gain(plane, deg - 0.05);
      // Stays set from the first rise on. Until then the gain is still falling from the forward
      // peak, and those samples belong to the main lobe.
      pastMainLobe = pastMainLobe || gain > before;
      if (!pastMainLobe || gain < before || gain < field.gain(plane, deg + 0.05)) continue;
      const double level = decibels(gain);
      if (deg < 90) {
        // Front lobes are compared relative to the main lobe, rear lobes by absolute gain. A scan
        // sample can only lie at or below the true peak, so the slack needs to cover rounding
        // alone.
        EXPECT_LE(level - f.mainLobe.gainDbi, f.sideLobeDb + 1e-9) << deg;
      } else {
        EXPECT_LE(level, f.rear.gainDbi + 1e-9) << deg;
      }
    }
  }
  // The step changes the samples, not the figures.
  const RadiationPattern coarse = radiationPattern(field, 10);
  const RadiationPattern fine = radiationPattern(field, 0.25);
  EXPECT_EQ(coarse.ePlane.size(), 36u);
  EXPECT_EQ(fine.ePlane.size(), 1440u);
  EXPECT_EQ(*coarse.figures.eBeamwidthDeg, *fine.figures.eBeamwidthDeg);
  EXPECT_EQ(coarse.figures.sideLobeDb, fine.figures.sideLobeDb);
}

TEST(Pattern, SamplesOfAnotherProgramGiveTheSameFigures) {
  const ElementGeometry g = referenceDesign();
  const FarField field(g, 3, referenceFrequency, analyseDesign(g, 3, referenceFrequency));
  const RadiationPattern p = radiationPattern(field, 0.5);
  std::vector<PlaneSample> e, h;
  for (const PatternSample& s : p.ePlane) e.push_back({s.angleDeg, s.gainDbi});
  // These angles run from -360 to -0.5, so the sampled pattern has to bring them back into one
  // turn before it can look up a direction.
  for (const PatternSample& s : p.hPlane) h.push_back({s.angleDeg - 360, s.gainDbi});  // any turn
  const SampledPattern sampled(e, h);
  EXPECT_EQ(sampled.gainDbi(PatternPlane::e, 30), p.ePlane[60].gainDbi);
  // 359.75 lies midway between the last sample at 359.5 and the first at 360, so this needs
  // interpolation in decibels across the wrap.
  EXPECT_NEAR(sampled.gainDbi(PatternPlane::h, 359.75), (p.hPlane.back().gainDbi + p.hPlane[0].gainDbi) / 2, 1e-9);
  const PatternFigures exact = p.figures;
  const PatternFigures fromSamples = patternFigures(sampled);
  EXPECT_NEAR(fromSamples.forwardGainDbi, exact.forwardGainDbi, 1e-9);
  EXPECT_NEAR(fromSamples.frontToBackDb, exact.frontToBackDb, 1e-9);
  // Lobe peaks and half-power points fall between the half-degree samples, so these figures get
  // wider tolerances than the forward and backward gains, which lie on samples.
  EXPECT_NEAR(fromSamples.frontToRearDb, exact.frontToRearDb, 0.01);
  EXPECT_NEAR(*fromSamples.eBeamwidthDeg, *exact.eBeamwidthDeg, 0.05);
  EXPECT_NEAR(*fromSamples.hBeamwidthDeg, *exact.hBeamwidthDeg, 0.05);
  // One sample is too few to make a plane.
  EXPECT_THROW(SampledPattern({{0, 1}}, h), std::invalid_argument);
}

TEST(Pattern, RefusedStepsAndCurrents) {
  const ElementGeometry g = referenceDesign();
  const Analysis a = analyseDesign(g, 3, referenceFrequency);
  const FarField field(g, 3, referenceFrequency, a);
  // NaN compares false with everything, so a check that only asks whether the step is too small or
  // too large would let it through.
  for (double step : {0.0, -1.0, 0.001, 91.0, std::nan("")}) {
    EXPECT_THROW(radiationPattern(field, step), std::invalid_argument) << step;
  }
  // 0.7 does not divide 360: 514 steps reach 359.8 and one more would pass the full turn. Exact
  // equality holds the angles to index times step instead of a running sum.
  EXPECT_EQ(radiationPattern(field, 0.7).ePlane.back().angleDeg, 514 * 0.7);
  Analysis dead = a;
  // The real part of the driven current is the power reference that gain is divided by, so zero
  // leaves no gain to compute. The constructor itself must raise this, before any direction is
  // asked for.
  dead.currentReal[2] = 0;
  EXPECT_TRUE(testing::raises([&] { FarField(g, 3, referenceFrequency, dead); }, core::errc::illegalFunctionCall,
                              site::patternPowerReference));
  ElementGeometry stub = g;
  stub.halfLength[3] = 0;
  EXPECT_TRUE(testing::raises([&] { FarField(stub, 3, referenceFrequency, a); }, core::errc::divisionByZero,
                              site::patternElementFactor));
}

}  // namespace
}  // namespace lobecad::engine
