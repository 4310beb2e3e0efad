#pragma once
// What the optimizer aims at: over a band's points, the lowest forward gain,
// the lowest F/B and the highest VSWR against the feed line, folded into one
// figure to maximize.
#include <vector>

#include "engine/analysis_model.h"
#include "engine/design.h"

namespace lobecad::optimize {

struct Goals {
  double gainWeight = 1;           // per dB of the band's lowest gain
  double frontToBackWeight = 0.3;  // per dB of the band's lowest F/B, up to frontToBackMax
  double frontToBackMax = 25;      // F/B beyond this brings nothing
  double swrWeight = 1;            // per 0.1 of the highest VSWR above swrMax, in dB of gain
  double swrMax = 1.5;
  double z0 = 50;  // ohms, the feed line
};

struct BandPoint {
  double frequencyMhz = 0;
  double gainDbi = 0;
  double frontToBackDb = 0;
  double resistance = 0;
  double reactance = 0;
  double vswr = 0;
};

struct BandFigures {
  std::vector<BandPoint> points;
  double minGainDbi = 0;
  double minFrontToBackDb = 0;
  double maxVswr = 0;
};

// The band from low to high MHz in `count` points, both edges included (one
// point: the centre).
std::vector<double> bandFrequencies(double low, double high, int count);

// The design at every frequency, through the context (and so in its model). A
// numeric failure raises core::RuntimeError.
BandFigures bandFigures(engine::ModelContext& context, const engine::ElementGeometry& geometry, int elementCount,
                        const std::vector<double>& frequencies, double z0);

// Higher is better.
double objective(const BandFigures& figures, const Goals& goals);

}  // namespace lobecad::optimize
