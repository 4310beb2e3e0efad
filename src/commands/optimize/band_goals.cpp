/*
 * Samples a band, analyses one geometry at each sample and folds the results into a single score.
 * bandFigures keeps each point along with the worst gain, F/B and VSWR so far, and objective reads
 * just those three extremes, so a good middle of the band cannot make up for a bad edge.
 */
#include "optimize/band_goals.h"

#include <algorithm>

#include "engine/line_match.h"

namespace lobecad::optimize {

std::vector<double> bandFrequencies(double low, double high, int count) {
  if (count <= 1) return {(low + high) / 2};
  std::vector<double> frequencies;
  frequencies.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) frequencies.push_back(low + (high - low) * i / (count - 1));
  // Rounding in the last step may miss the edge by a hair, so the edge is set exactly.
  frequencies.back() = high;
  return frequencies;
}

BandFigures bandFigures(engine::ModelContext& context, const engine::ElementGeometry& geometry, int elementCount,
                        const std::vector<double>& frequencies, double z0) {
  BandFigures figures;
  for (double f : frequencies) {
    const engine::Analysis a = context.analyse(geometry, elementCount, f);
    BandPoint p;
    p.frequencyMhz = f;
    p.gainDbi = a.gainDbi;
    p.frontToBackDb = a.frontToBackDb;
    p.resistance = a.feedResistance;
    p.reactance = a.feedReactance;
    p.vswr = engine::matchAgainstLine(a.feedResistance, a.feedReactance, z0).vswr;
    // The first point seeds the extremes; starting from their zeros, gains of 10 and 11 dBi would
    // give a minimum of 0.
    if (figures.points.empty()) {
      figures.minGainDbi = p.gainDbi;
      figures.minFrontToBackDb = p.frontToBackDb;
      figures.maxVswr = p.vswr;
    } else {
      figures.minGainDbi = std::min(figures.minGainDbi, p.gainDbi);
      figures.minFrontToBackDb = std::min(figures.minFrontToBackDb, p.frontToBackDb);
      figures.maxVswr = std::max(figures.maxVswr, p.vswr);
    }
    figures.points.push_back(p);
  }
  return figures;
}

double objective(const BandFigures& figures, const Goals& goals) {
  const double frontToBack = std::min(figures.minFrontToBackDb, goals.frontToBackMax);
  const double swrExcess = std::max(0.0, figures.maxVswr - goals.swrMax);
  // With the default goals, 12 dBi, 30 dB F/B and a VSWR of 1.7 give 12 + 0.3 * 25 - 10 * 0.2 =
  // 17.5.
  return goals.gainWeight * figures.minGainDbi + goals.frontToBackWeight * frontToBack -
         goals.swrWeight * 10 * swrExcess;
}

}  // namespace lobecad::optimize
