#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime_error.h"
#include "engine/analysis.h"
#include "engine/engine_sites.h"
#include "engine/impedance_matrix.h"
#include "engine/mutual_impedance.h"
#include "engine/radiation_results.h"
#include "engine/self_impedance.h"
#include "engine/sine_cosine_integrals.h"
#include "engine/vector_lanes.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using testing::referenceFrequency;
using testing::referenceWavelength;

const double k = waveNumber(referenceFrequency);
const double halfWave = std::numbers::pi / 2 / k;

TEST(SelfImpedance, HalfWaveElementsOfTwoRadii) {
  struct Case {
    double radius, resistance, reactance;
  };
  for (const Case c : {Case{0.001, 73.1, 42.5}, Case{0.0127, 73.1, 42.3}}) {
    const Complex z = selfImpedance(halfWave, c.radius, k);
    EXPECT_NEAR(z.re, c.resistance, 0.05) << c.radius;
    EXPECT_NEAR(z.im, c.reactance, 0.05) << c.radius;
  }
}

TEST(MutualImpedance, HalfWaveElementsAtThreeSpacingsEitherWayAlongTheBoom) {
  struct Case {
    double wavelengths, resistance, reactance;
  };
  for (const Case c : {Case{0.1, 67.5, 7.5}, Case{0.25, 40.9, -28.2}, Case{0.5, -12.6, -30.0}}) {
    const double d = c.wavelengths * referenceWavelength;
    const Complex ahead = mutualImpedance(halfWave, halfWave, d, k);
    const Complex behind = mutualImpedance(halfWave, halfWave, -d, k);
    EXPECT_NEAR(ahead.re, c.resistance, 0.05) << c.wavelengths;
    EXPECT_NEAR(ahead.im, c.reactance, 0.05) << c.wavelengths;
    EXPECT_EQ(behind.re, ahead.re) << c.wavelengths;
    EXPECT_EQ(behind.im, ahead.im) << c.wavelengths;
  }
}

TEST(MutualImpedance, IsIntegratedAlongTheFirstElement) {
  const double longer = 0.26 * referenceWavelength;
  const double shorter = 0.23 * referenceWavelength;
  const double d = 0.15 * referenceWavelength;
  const Complex ij = mutualImpedance(longer, shorter, d, k);
  const Complex ji = mutualImpedance(shorter, longer, d, k);
  EXPECT_NE(ij.re, ji.re);
  EXPECT_NEAR(ij.re, ji.re, 0.05 * std::fabs(ij.re));
}

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Equal gaps share one cosine and sine in the matrix fill: every entry must
// still be the pair's own impedance to the last bit, whether the gap repeats
// along a diagonal, equals an element's position, or is new, and at every
// vector width the processor has.
TEST(ImpedanceMatrix, EveryEntryIsThePairsOwnWhereGapsRepeat) {
  struct Case {
    const char* name;
    double firstPosition, spacing;
  };
  for (const Case c : {Case{"from 0, spacing exact in binary", 0, 2.5},
                       Case{"from 0, spacing 0.22 wavelength", 0, 0.22 * referenceWavelength},
                       Case{"from -3 m", -3, 2.5}, Case{"positions falling", 40, -2.5}}) {
    constexpr int n = 12;
    ElementGeometry g;
    for (int e = 1; e <= n; ++e) {
      g.halfLength[e] = (0.25 - 0.002 * e) * referenceWavelength;
      g.radius[e] = 0.0127;
      g.position[e] = c.firstPosition + c.spacing * (e - 1);
    }
    const ElementPhases phases = elementPhases(g, n, k);
    PairTable pairs;
    fillPairTable(g, n, pairs);
    ImpedanceMatrix fromTable;
    fillImpedanceMatrix(g, n, k, phases, pairs, positionPhases(g, n, k), fromTable);
    std::vector<std::pair<std::string, ImpedanceMatrix>> fills{{"from the table", fromTable}};
    for (int lanes : machineLaneWidths()) {
      ImpedanceMatrix direct;
      fillImpedanceMatrix(g, n, k, phases, positionPhases(g, n, k), lanes, direct);
      fills.emplace_back(std::to_string(lanes) + " lanes", direct);
    }
    const PackedRows rows(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = i; j <= n; ++j) {
        const Complex z = i == j ? selfImpedance(g.halfLength[i], g.radius[i], k)
                                 : mutualImpedance(g.halfLength[i], g.halfLength[j], g.position[j] - g.position[i], k);
        const int at = rows.at(i, j);
        for (const auto& [how, m] : fills) {
          EXPECT_TRUE(sameBits(m.zReal[at], z.re) && sameBits(m.zImag[at], z.im))
              << c.name << ": (" << i << ", " << j << ") " << how;
        }
      }
    }
  }
}

// Every vector width fills every entry with the same bits, and raises the same
// error for the same faulty design, at every element count and row length.
TEST(ImpedanceMatrix, EveryVectorWidthGivesTheSameBitsAndErrors) {
  std::mt19937_64 random(20261226);
  const auto unit = [&random] { return static_cast<double>(random() >> 11) * 0x1p-53; };
  const std::vector<int> widths = machineLaneWidths();
  ASSERT_EQ(widths.front(), 2);
  int failures = 0;
  for (int design = 0; design < 400; ++design) {
    const int n = 2 + design % (maxElements - 1);
    ElementGeometry g;
    for (int e = 1; e <= n; ++e) {
      g.halfLength[e] = (0.2 + 0.07 * unit()) * referenceWavelength;
      g.radius[e] = 0.001 + 0.03 * unit();
      g.position[e] = e == 1 ? 0 : g.position[e - 1] + (0.04 + 0.35 * unit()) * referenceWavelength;
    }
    // One design in four has two elements at one place, or an element of no length.
    const int faulty = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
    if (design % 4 == 1) g.position[faulty] = g.position[faulty == 1 ? 2 : faulty - 1];
    if (design % 4 == 3) g.halfLength[faulty] = 0;
    const ElementPhases phases = elementPhases(g, n, k);
    const PositionPhases positions = positionPhases(g, n, k);
    std::string first;
    for (int lanes : widths) {
      ImpedanceMatrix m;
      std::string outcome;
      try {
        fillImpedanceMatrix(g, n, k, phases, positions, lanes, m);
        for (int at = 1; at <= n * (n + 1) / 2; ++at) {
          outcome += std::to_string(std::bit_cast<std::uint64_t>(m.zReal[at])) + ' ' +
                     std::to_string(std::bit_cast<std::uint64_t>(m.zImag[at])) + ' ';
        }
      } catch (const core::RuntimeError& e) {
        outcome = "error " + std::to_string(static_cast<int>(e.code())) + " at " + std::to_string(e.site());
        if (lanes == 2) ++failures;
      }
      if (lanes == 2) {
        first = outcome;
      } else {
        EXPECT_EQ(outcome, first) << "design " << design << ", " << n << " elements, " << lanes << " lanes";
      }
    }
  }
  EXPECT_GT(failures, 50);
}

TEST(SineCosineIntegrals, BranchesMeetAtOne) {
  const SineCosineIntegrals atOne = sineCosineIntegrals(1.0);
  const SineCosineIntegrals below = sineCosineIntegrals(std::nextafter(1.0, 0.0));
  EXPECT_NEAR(atOne.si, 0.946083, 1e-5);
  EXPECT_NEAR(atOne.ci, 0.337404, 1e-5);
  EXPECT_NEAR(below.si, atOne.si, 1e-5);
  EXPECT_NEAR(below.ci, atOne.ci, 1e-5);
  EXPECT_NE(below.si, atOne.si);
}

TEST(SineCosineIntegrals, FollowTheTabulatedValues) {
  struct Case {
    double x, si, ci;
  };
  for (const Case c :
       {Case{0.1, 0.0999445, -1.7278684}, Case{0.5, 0.4931074, -0.1777841}, Case{2, 1.6054130, 0.4229808},
        Case{10, 1.6583476, -0.0454564}, Case{40, 1.5869851, 0.0190199}}) {
    const SineCosineIntegrals v = sineCosineIntegrals(c.x);
    EXPECT_NEAR(v.si, c.si, 2e-4) << c.x;
    EXPECT_NEAR(v.ci, c.ci, 2e-4) << c.x;
  }
}

TEST(ImpedanceFailures, RaiseTheirCodes) {
  using core::errc::divisionByZero;
  using core::errc::illegalFunctionCall;
  using core::errc::overflow;
  struct Case {
    const char* name;
    void (*call)();
    int code, site;
  };
  const Case cases[] = {
      {"zero radius", [] { selfImpedance(halfWave, 0, k); }, illegalFunctionCall, site::integralsLog},
      {"zero half-length", [] { selfImpedance(0, 0.01, k); }, divisionByZero, site::selfSine},
      {"zero wave number", [] { selfImpedance(halfWave, 0.01, 0); }, divisionByZero, site::selfSine},
      {"negative wave number", [] { selfImpedance(halfWave, 0.01, -k); }, illegalFunctionCall, site::integralsLog},
      {"integrals of zero", [] { sineCosineIntegrals(0); }, illegalFunctionCall, site::integralsLog},
      {"same position", [] { mutualImpedance(halfWave, halfWave, 0, k); }, divisionByZero, site::mutualCentreDistance},
      {"zero first half-length", [] { mutualImpedance(0, halfWave, 1, k); }, divisionByZero, site::mutualSineProduct},
      {"zero second half-length", [] { mutualImpedance(halfWave, 0, 1, k); }, divisionByZero, site::mutualSineProduct},
      {"overflowing half-length", [] { selfImpedance(1e200, 0.01, k); }, overflow, site::selfResult},
      {"overflowing distance", [] { mutualImpedance(halfWave, halfWave, 1e200, k); }, overflow, site::mutualNearTip},
  };
  for (const Case& c : cases) EXPECT_TRUE(testing::raises(c.call, c.code, c.site)) << c.name;
}

}  // namespace
}  // namespace lobecad::engine
