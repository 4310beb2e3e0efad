// A fingerprint of every bit the engine computes for a few thousand seeded
// random designs, recorded once: a change that moves any result by one unit in
// the last place, through any of the three ways in, changes it. The designs and
// frequencies come from the generator's raw output, not from a distribution,
// whose algorithm the standard leaves to the library.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <exception>
#include <random>
#include <vector>

#include "core/runtime_error.h"
#include "engine/analysis.h"
#include "engine/analysis_context.h"
#include "engine/sweep_analysis.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using testing::referenceWavelength;

class Fingerprint {
 public:
  void add(std::uint64_t word) {
    for (int b = 0; b < 8; ++b) {
      hash_ ^= (word >> (8 * b)) & 0xff;
      hash_ *= 0x100000001b3ULL;
    }
  }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(const Analysis& a, int n) {
    add(a.feedResistance);
    add(a.feedReactance);
    add(a.gainDbi);
    add(a.frontToBackDb);
    for (int e = 1; e <= n; ++e) {
      add(a.currentReal[e]);
      add(a.currentImag[e]);
    }
  }
  void addFailure(const core::RuntimeError& e) {
    ++failures_;
    add(std::uint64_t{0xfa11});
    add(static_cast<std::uint64_t>(e.code()));
    add(static_cast<std::uint64_t>(e.site()));
  }
  std::uint64_t value() const { return hash_; }
  int failures() const { return failures_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
  int failures_ = 0;
};

// In [0, 1), from the top 53 bits.
double unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1p-53; }

ElementGeometry randomYagi(std::mt19937_64& random, int n) {
  ElementGeometry g;
  double position = 0;
  for (int e = 1; e <= n; ++e) {
    g.halfLength[e] = (0.2 + 0.07 * unit(random)) * referenceWavelength;
    g.radius[e] = 0.001 + 0.03 * unit(random);
    if (e > 1) position += (0.04 + 0.35 * unit(random)) * referenceWavelength;
    g.position[e] = position;
  }
  // Four designs in ten have a faulty element, so that the order in which errors
  // are raised is covered too.
  const std::uint64_t fault = random() % 10;
  const int e = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
  switch (fault) {
    case 0: g.halfLength[e] = 0; break;
    case 1: g.position[e] = g.position[e == 1 ? 2 : e - 1]; break;
    case 2: g.radius[e] = 0; break;
    case 3: g.halfLength[e] = -g.halfLength[e]; break;
    default: break;
  }
  return g;
}

std::vector<double> randomFrequencies(std::mt19937_64& random, int count) {
  std::vector<double> f;
  for (int i = 0; i < count; ++i) f.push_back(12.5 + 3.5 * unit(random));
  return f;
}

template <typename Analyse>
void addOutcome(Fingerprint& print, int n, Analyse analyse) {
  try {
    print.add(analyse(), n);
  } catch (const core::RuntimeError& e) {
    print.addFailure(e);
  }
}

constexpr int designCount = 300;
constexpr int frequencyCount = 6;

Fingerprint fullAnalysisPrint() {
  std::mt19937_64 random(20261225);
  Fingerprint print;
  for (int d = 0; d < designCount; ++d) {
    const int n = 2 + static_cast<int>(random() % (maxElements - 1));
    const ElementGeometry g = randomYagi(random, n);
    for (double f : randomFrequencies(random, frequencyCount)) {
      addOutcome(print, n, [&] { return analyseDesign(g, n, f); });
    }
  }
  return print;
}

// The same designs, each then changed element by element as the optimizer
// would, through one context per design.
std::uint64_t contextPrint() {
  std::mt19937_64 random(20261225);
  Fingerprint print;
  for (int d = 0; d < designCount; ++d) {
    const int n = 2 + static_cast<int>(random() % (maxElements - 1));
    ElementGeometry g = randomYagi(random, n);
    const std::vector<double> frequencies = randomFrequencies(random, frequencyCount);
    AnalysisContext context;
    for (int step = 0; step < 4; ++step) {
      for (double f : frequencies) addOutcome(print, n, [&] { return context.analyse(g, n, f); });
      const int e = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
      const double factor = 0.97 + 0.06 * unit(random);
      switch (random() % 3) {
        case 0: g.halfLength[e] *= factor; break;
        case 1: g.radius[e] *= factor; break;
        default:
          if (e > 1) g.position[e] *= factor;
      }
    }
  }
  return print.value();
}

std::uint64_t sweepPrint(SweepThreads threads) {
  std::mt19937_64 random(20261225);
  Fingerprint print;
  for (int d = 0; d < designCount; ++d) {
    const int n = 2 + static_cast<int>(random() % (maxElements - 1));
    const ElementGeometry g = randomYagi(random, n);
    for (const SweepPoint& p : analyseSweep(g, n, randomFrequencies(random, frequencyCount), threads)) {
      if (!p.failure) {
        print.add(p.analysis, n);
        continue;
      }
      try {
        std::rethrow_exception(p.failure);
      } catch (const core::RuntimeError& e) {
        print.addFailure(e);
      }
    }
  }
  return print.value();
}

// Recorded with the C library's sin, cos, atan, log and sqrt of glibc on
// x86-64; the context's first step and the sweeps are the full analysis itself.
constexpr std::uint64_t recordedFullPrint = 4866431667347946538ULL;
constexpr std::uint64_t recordedContextPrint = 3282549833833883204ULL;

TEST(ResultsFingerprint, EveryBitOfEveryResultIsAsRecorded) {
  const Fingerprint full = fullAnalysisPrint();
  EXPECT_EQ(full.value(), recordedFullPrint);
  EXPECT_GT(full.failures(), designCount * frequencyCount / 10);
  EXPECT_EQ(contextPrint(), recordedContextPrint);
  EXPECT_EQ(sweepPrint(SweepThreads::sequential), recordedFullPrint);
  EXPECT_EQ(sweepPrint(SweepThreads::all), recordedFullPrint);
}

}  // namespace
}  // namespace lobecad::engine
