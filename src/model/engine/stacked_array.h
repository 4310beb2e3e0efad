#pragma once
// Two to four identical beams stacked one above the other (elements parallel,
// the beams offset across the elements and the boom), each fed by 1 V at the
// centre of its driven element, all in phase: the method of moments on every
// element of every beam together, in free space.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/geometry.h"
#include "engine/numeric.h"
#include "engine/pattern.h"

namespace lobecad::engine {

inline constexpr int minStackedBeams = 2;
inline constexpr int maxStackedBeams = 4;

struct StackedResult {
  double spacingM = 0;
  // The array's pattern figures: gain, F/B, E- and H-plane beamwidths, side lobe.
  PatternFigures figures;
  // Each beam's driven element, from the lowest beam up.
  std::vector<Complex> feedImpedance;
};

// The stacking distance at which the thickest tubes of two beams touch: the
// smallest a spacing must exceed.
double stackedTouchingDistance(const ElementGeometry& geometry, int elementCount);

// The array of `beams` copies (1 to maxStackedBeams; 1 is the lone beam)
// spacingM apart (unused for one), by the method of moments of the options' basis count.
// std::invalid_argument for the induced-EMF model, a ground, a beam count out
// of range or a spacing that is not finite and above the touching distance; core::RuntimeError
// on a numeric failure (tubes that touch among them).
StackedResult analyseStacked(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                             double frequencyMhz, int beams, double spacingM);

// The same array's gain in any direction of its two principal planes (the E-plane
// that of the elements and the boom, the H-plane across the elements through
// the boom, in which the beams are stacked), for pattern tables and plots.
std::unique_ptr<PatternGains> stackedFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                              int elementCount, double frequencyMhz, int beams, double spacingM);

// The spacing between fromM and toM (in `steps` equal steps) of the largest
// forward gain, refined between its neighbours, among the spacings whose
// largest side lobe lies at least sideLobeLimitDb below the main lobe when a
// limit is given; none when no spacing meets the limit. progress, when given,
// hears each sample of the first pass (done, steps + 1).
std::optional<StackedResult> bestStacking(const ModelOptions& options, const ElementGeometry& geometry,
                                          int elementCount, double frequencyMhz, int beams, double fromM, double toM,
                                          int steps, std::optional<double> sideLobeLimitDb,
                                          const std::function<void(int, int)>& progress = {});

}  // namespace lobecad::engine
