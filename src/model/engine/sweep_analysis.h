#pragma once
// A design analysed at a list of frequencies, the pair distances computed once
// for all of them. Large sweeps are shared out over threads; every point is
// the same analyseDesign result whichever thread computed it, so the order of
// the list is the only order there is.
#include <exception>
#include <functional>
#include <vector>

#include "engine/analysis.h"

namespace lobecad::engine {

struct SweepPoint {
  double frequencyMhz = 0;
  Analysis analysis;
  std::exception_ptr failure;  // the run-time error of this point's analysis, if it had one
};

enum class SweepThreads {
  automatic,   // threads where the sweep is large enough for them to pay, started
               // only by a sweep large enough to repay their start
  sequential,  // the calling thread alone
  all,         // every hardware thread, however small the sweep
};

// Each point is analysed whatever happened at the points before it; callers
// that stop at the first failure rethrow it when they reach that point. An
// element count outside 2 to 20 throws std::out_of_range.
std::vector<SweepPoint> analyseSweep(const ElementGeometry& geometry, int elementCount,
                                     const std::vector<double>& frequencies,
                                     SweepThreads threads = SweepThreads::automatic);

// Each frequency's point by `analyse` on `threadCount` threads (1: the
// calling thread alone); a point whose analysis throws keeps the error, the
// others their results.
std::vector<SweepPoint> analysePointsOn(const std::vector<double>& frequencies, int threadCount,
                                        const std::function<Analysis(double)>& analyse);

// Whether Automatic uses threads for this size of sweep.
bool sweepPaysForThreads(int elementCount, int pointCount);

}  // namespace lobecad::engine
