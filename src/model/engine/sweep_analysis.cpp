#include "engine/sweep_analysis.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/analysis_context.h"
#include "engine/impedance_matrix.h"
#include "engine/radiation_results.h"
#include "engine/worker_pool.h"

namespace lobecad::engine {

namespace {

// Work of a sweep in matrix entries, N(N + 1)/2 a point. Below this (about six
// elements at 20 points) waking the threads costs more than they save, as
// measured with bench/engine_bench.
constexpr int threadedWorkThreshold = 400;
// Starting a thread costs far more than waking one (a quarter of a millisecond
// on a busy machine): the first sweep starts them only when it is large enough
// to repay that at once, about 1.5 ms of work on one thread. A one-shot
// process sweeping 20 points of 20 elements never starts any.
constexpr int threadStartWorkThreshold = 12000;

// In 64 bits: a sweep of millions of points must not wrap round.
std::int64_t sweepWork(int elementCount, int pointCount) {
  return std::int64_t{elementCount} * (elementCount + 1) / 2 * pointCount;
}

Analysis analyseWithPairs(const ElementGeometry& geometry, int n, const PairTable& pairs, double frequencyMhz) {
  const double k = waveNumber(frequencyMhz);
  const ElementPhases phases = elementPhases(geometry, n, k);
  const PositionPhases positions = positionPhases(geometry, n, k);
  ImpedanceMatrix matrix(ImpedanceMatrix::Uninitialised{});
  fillImpedanceMatrix(geometry, n, k, phases, pairs, positions, matrix);
  return solveMatrix(matrix, n, phases, positions);
}

}  // namespace

std::vector<SweepPoint> analysePointsOn(const std::vector<double>& frequencies, int threadCount,
                                        const std::function<Analysis(double)>& analyse) {
  std::vector<SweepPoint> points(frequencies.size());
  runOnWorkers(static_cast<int>(points.size()), threadCount, [&](int i) {
    SweepPoint& point = points[static_cast<std::size_t>(i)];
    point.frequencyMhz = frequencies[static_cast<std::size_t>(i)];
    try {
      point.analysis = analyse(point.frequencyMhz);
    } catch (...) {
      point.failure = std::current_exception();
    }
  });
  return points;
}

bool sweepPaysForThreads(int elementCount, int pointCount) {
  return pointCount >= 2 && sweepWork(elementCount, pointCount) >= threadedWorkThreshold;
}

std::vector<SweepPoint> analyseSweep(const ElementGeometry& geometry, int elementCount,
                                     const std::vector<double>& frequencies, SweepThreads threads) {
  if (elementCount < 2 || elementCount > maxElements) {
    throw std::out_of_range("analyseSweep: element count " + std::to_string(elementCount));
  }
  PairTable pairs;
  fillPairTable(geometry, elementCount, pairs);

  const int count = static_cast<int>(frequencies.size());
  int threadCount = 1;
  if (threads == SweepThreads::all) {
    threadCount = hardwareThreads();
  } else if (threads == SweepThreads::automatic && sweepPaysForThreads(elementCount, count)) {
    // The threads already running, or all of them when the sweep repays their start.
    threadCount = sweepWork(elementCount, count) >= threadStartWorkThreshold ? hardwareThreads() : startedWorkers() + 1;
  }
  return analysePointsOn(frequencies, threadCount, [&](double frequencyMhz) {
    return analyseWithPairs(geometry, elementCount, pairs, frequencyMhz);
  });
}

}  // namespace lobecad::engine
