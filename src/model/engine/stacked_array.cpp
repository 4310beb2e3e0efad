#include "engine/stacked_array.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/engine_sites.h"
#include "engine/mom_elements.h"
#include "engine/mom_method.h"

namespace lobecad::engine {

namespace {

struct SolvedArray {
  std::vector<MomElement> elements;  // beam by beam, from the lowest
  std::vector<Complex> currents;
  std::vector<Complex> feedCurrents;
  double k = 0;
};

void checkArray(const ModelOptions& options, const ElementGeometry& g, int elementCount, int beams, double spacingM) {
  if (options.model != AnalysisModel::mom) throw std::invalid_argument("stacked beams need the method of moments");
  if (options.ground.overGround()) throw std::invalid_argument("stacked beams are analysed in free space only");
  if (beams < 1 || beams > maxStackedBeams) throw std::invalid_argument("beam count " + std::to_string(beams));
  if (elementCount < 2 || elementCount > maxElements) {
    throw std::out_of_range("stacked beams: element count " + std::to_string(elementCount));
  }
  if (beams > 1 && (!(spacingM > stackedTouchingDistance(g, elementCount)) || !std::isfinite(spacingM))) {
    throw std::invalid_argument("stacking distance must exceed the tubes' thickness");
  }
}

SolvedArray solveArray(const ModelOptions& options, const ElementGeometry& g, int n, double frequencyMhz, int beams,
                       double spacingM) {
  checkArray(options, g, n, beams, spacingM);
  const int asked = options.basisPerElement == 0 ? defaultMomBasis : options.basisPerElement;
  if (!validMomBasis(asked)) throw std::invalid_argument("basis functions per element: " + std::to_string(asked));
  const int basis = momBasisFor(g, n, asked);
  SolvedArray a;
  a.k = momWaveNumber(frequencyMhz);
  for (int b = 0; b < beams; ++b) {
    for (int e = 1; e <= n; ++e) {
      a.elements.push_back(momAnalysedElement(g, e, basis, a.k));
      a.elements.back().height = b * spacingM;
    }
  }
  const int total = beams * n;
  MomSystem system(total, basis);
  for (int p = 1; p <= total; ++p) {
    const MomElement& test = a.elements[static_cast<std::size_t>(p - 1)];
    momPairBlock(test, test, true, a.k, system.block(p, p));
    for (int q = p + 1; q <= total; ++q) {
      const MomElement& source = a.elements[static_cast<std::size_t>(q - 1)];
      if ((p - 1) / n == (q - 1) / n) {
        momPairBlock(test, source, false, a.k, system.block(p, q));
      } else {
        // Another beam's element: a copy on a parallel axis across both the
        // boom and the stacking distance. The block starts at zero.
        const double along = test.position - source.position;
        const double up = test.height - source.height;
        momAddCopyBlock(test, source, std::sqrt(along * along + up * up), {1, 0}, a.k, system.block(p, q));
      }
    }
  }
  const int units = system.unknownsPerElement();
  std::vector<Complex> excitation(static_cast<std::size_t>(total * units));
  const auto feedIndex = [&](int b) { return static_cast<std::size_t>((b * n + 1) * units + units - 1); };
  for (int b = 0; b < beams; ++b) excitation[feedIndex(b)] = {1, 0};
  a.currents = system.solveFor(std::move(excitation));
  for (int b = 0; b < beams; ++b) a.feedCurrents.push_back(a.currents[feedIndex(b)]);
  return a;
}

// The field's power reference is the lowest beam's feed alone; the array takes
// the power of every feed (1 V each).
class StackedPattern : public PatternGains {
 public:
  explicit StackedPattern(const SolvedArray& a) : field_(a.elements, a.currents, a.k) {
    double total = 0;
    for (const Complex& i : a.feedCurrents) total += i.re;
    if (!(total > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momPowerReference);
    share_ = a.feedCurrents.front().re / total;
  }
  double gain(PatternPlane plane, double angleDeg) const override {
    const auto [c, s] = cosSinDegrees(angleDeg);
    return share_ * (plane == PatternPlane::e ? field_.gainToward(c, s, 0) : field_.gainToward(c, 0, s));
  }

 private:
  MomField field_;
  double share_ = 1;
};

StackedResult resultOf(const SolvedArray& a, double spacingM) {
  StackedResult r;
  r.spacingM = spacingM;
  r.figures = patternFigures(StackedPattern(a));
  for (const Complex& i : a.feedCurrents) r.feedImpedance.push_back(complexDivide({1, 0}, i, site::momResult));
  return r;
}

}  // namespace

double stackedTouchingDistance(const ElementGeometry& geometry, int elementCount) {
  double thickest = 0;
  for (int e = 1; e <= elementCount && e <= maxElements; ++e) {
    thickest = std::max(thickest, geometry.radius[e]);
    const ElementTubes tubes = elementTubes(geometry, e);
    for (int t = 0; t < tubes.count; ++t) thickest = std::max(thickest, tubes.radius[t]);
  }
  return 2 * thickest;
}

StackedResult analyseStacked(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                             double frequencyMhz, int beams, double spacingM) {
  return resultOf(solveArray(options, geometry, elementCount, frequencyMhz, beams, spacingM), spacingM);
}

std::unique_ptr<PatternGains> stackedFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                              int elementCount, double frequencyMhz, int beams, double spacingM) {
  return std::make_unique<StackedPattern>(solveArray(options, geometry, elementCount, frequencyMhz, beams, spacingM));
}

std::optional<StackedResult> bestStacking(const ModelOptions& options, const ElementGeometry& geometry,
                                          int elementCount, double frequencyMhz, int beams, double fromM, double toM,
                                          int steps, std::optional<double> sideLobeLimitDb,
                                          const std::function<void(int, int)>& progress) {
  if (!(fromM > 0) || !(toM > fromM) || !std::isfinite(toM) || steps < 1) {
    throw std::invalid_argument("stacking range");
  }
  const auto at = [&](double spacing) {
    return analyseStacked(options, geometry, elementCount, frequencyMhz, beams, spacing);
  };
  const auto allowed = [&](const StackedResult& r) {
    return !sideLobeLimitDb || !r.figures.sideLobe || r.figures.sideLobeDb <= -*sideLobeLimitDb;
  };
  const double step = (toM - fromM) / steps;
  std::optional<StackedResult> best;
  for (int i = 0; i <= steps; ++i) {
    StackedResult r = at(fromM + i * step);
    if (allowed(r) && (!best || r.figures.forwardGainDbi > best->figures.forwardGainDbi)) best = std::move(r);
    if (progress) progress(i + 1, steps + 1);
  }
  if (!best) return best;
  // Halving the step round the best sample, within the range, while the
  // gain grows and the limit holds.
  for (double h = step / 2; h > step / 64; h /= 2) {
    for (const double s : {best->spacingM - h, best->spacingM + h}) {
      if (s < fromM || s > toM) continue;
      StackedResult r = at(s);
      if (allowed(r) && r.figures.forwardGainDbi > best->figures.forwardGainDbi) {
        best = std::move(r);
        break;
      }
    }
  }
  return best;
}

}  // namespace lobecad::engine
