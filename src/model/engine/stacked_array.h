#pragma once
// Two to four identical beams stacked one above the other (elements parallel,
// the beams offset across the elements and the boom) or side by side (offset
// along the elements, their tips facing), each fed by 1 V at the centre of its
// driven element, all in phase: the method of moments on every element of
// every beam together, in free space or over the model options' ground (the
// lowest beam at its height; side by side, all of them).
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

enum class StackArrangement { vertical, side };

struct StackedResult {
  double spacingM = 0;
  // In free space, the array's pattern figures: gain, F/B, E- and H-plane
  // beamwidths, side lobe.
  PatternFigures figures;
  // Over ground, the elevation figures instead.
  std::optional<GroundFigures> ground;
  // The gain the best spacing is chosen by: forward, or over ground at the
  // take-off angle (or the elevation asked).
  double gainDbi() const { return ground ? ground->gainDbi : figures.forwardGainDbi; }
  // Each beam's driven element, from the lowest beam up.
  std::vector<Complex> feedImpedance;
};

// The stacking distance at which two beams touch, the smallest a spacing
// must exceed: stacked vertically, where their thickest tubes do; side by
// side, where the tips of their longest element do.
double stackedTouchingDistance(const ElementGeometry& geometry, int elementCount,
                               StackArrangement arrangement = StackArrangement::vertical);

// The array of `beams` copies (1 to maxStackedBeams; 1 is the lone beam)
// spacingM apart (unused for one), by the method of moments of the options'
// basis count. Side by side the array's mirror symmetry about its centre
// folds the unknowns; `folded` false solves every basis function on its own.
// std::invalid_argument for the induced-EMF model, a beam count out of range
// or a spacing that is not finite and above the touching distance;
// core::RuntimeError on a numeric failure (tubes that touch among them, a
// tube that reaches the ground).
StackedResult analyseStacked(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                             double frequencyMhz, int beams, double spacingM,
                             StackArrangement arrangement = StackArrangement::vertical, bool folded = true);

// The same array's gain in any direction of its two principal planes (the E-plane
// that of the elements and the boom, the H-plane across the elements through
// the boom, in which the beams are stacked), for pattern tables and plots.
// In free space only (std::invalid_argument over ground).
std::unique_ptr<PatternGains> stackedFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                              int elementCount, double frequencyMhz, int beams, double spacingM,
                                              StackArrangement arrangement = StackArrangement::vertical);

// Over ground, the array's gain toward elevation and azimuth; std::invalid_argument in free space.
std::unique_ptr<GroundPattern> stackedGroundField(const ModelOptions& options, const ElementGeometry& geometry,
                                                  int elementCount, double frequencyMhz, int beams, double spacingM,
                                                  StackArrangement arrangement = StackArrangement::vertical);

// The spacing between fromM and toM (in `steps` equal steps) of the largest
// gain (StackedResult::gainDbi), refined between its neighbours, among the
// spacings whose largest side lobe lies at least sideLobeLimitDb below the
// main lobe when a limit is given (in free space only: std::invalid_argument
// over ground); none when no spacing meets the limit. progress, when given,
// hears each sample of the first pass (done, steps + 1).
std::optional<StackedResult> bestStacking(const ModelOptions& options, const ElementGeometry& geometry,
                                          int elementCount, double frequencyMhz, int beams, double fromM, double toM,
                                          int steps, std::optional<double> sideLobeLimitDb,
                                          const std::function<void(int, int)>& progress = {},
                                          StackArrangement arrangement = StackArrangement::vertical);

}  // namespace lobecad::engine
