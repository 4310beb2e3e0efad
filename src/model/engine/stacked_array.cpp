/*
 * Analyses one or more copies of a beam, stacked one above the other or side by side and each fed
 * with 1 V, by the method of moments. solveArray checks the request, lays out the elements and
 * passes them to solveVertical or solveUnfolded, which leave currents and feed currents in a
 * SolvedArray. The pattern classes, the figures and the feed impedances are all drawn from that
 * one solution. bestStacking repeats the whole analysis over a range of distances. The index
 * arithmetic relies on elements stored beam by beam, n to a beam, with the second of each beam
 * driven.
 */
#include "engine/stacked_array.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/checked_math.h"
#include "engine/engine_sites.h"
#include "engine/mom_elements.h"
#include "engine/mom_method.h"

namespace lobecad::engine {

namespace {

Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// One complete solution: patterns, figures and impedances are derived from it without solving
// again.
struct SolvedArray {
  std::vector<MomElement> elements;  // beam by beam, from the lowest (or the leftmost)
  // Folded per element (elements even about their centres) or, unfolded,
  // every basis function's.
  std::vector<Complex> currents;
  // Tells how to read currents, and with it which power reference the field uses. solveUnfolded
  // sets it even when it folded the equations, because it spreads the solution back over every
  // basis function.
  bool unfolded = false;
  // One per beam, in beam order. At 1 V each, the real part is the power that feed delivers.
  std::vector<Complex> feedCurrents;
  double k = 0;
  std::optional<MomGround> ground;
  std::optional<double> elevationDeg;
};

// Runs before anything is built. Two elements are the least, because the second is the driven one.
// The distance test is negated so that a NaN fails it too, and it applies only when there is a
// neighbouring beam to touch.
void checkArray(const ModelOptions& options, const ElementGeometry& g, int elementCount, int beams, double spacingM,
                StackArrangement arrangement) {
  if (options.model != AnalysisModel::mom) throw std::invalid_argument("stacked beams need the method of moments");
  if (beams < 1 || beams > maxStackedBeams) throw std::invalid_argument("beam count " + std::to_string(beams));
  if (elementCount < 2 || elementCount > maxElements) {
    throw std::out_of_range("stacked beams: element count " + std::to_string(elementCount));
  }
  if (beams > 1 && (!(spacingM > stackedTouchingDistance(g, elementCount, arrangement)) || !std::isfinite(spacingM))) {
    throw std::invalid_argument("stacking distance must keep the beams apart");
  }
}

// A tube that reaches the ground would meet its own image.
void checkClearance(const MomGround& ground, const MomElement& e) {
  // Element heights count from the lowest beam, so the ground height is added first. The negated
  // comparison also refuses a NaN.
  if (!(ground.height + e.height > e.radius)) {
    throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGroundClearance);
  }
}

// Every element's reaction with every other's image: 2 h + their heights apart
// across the boom's plane.
Complex imageCoefficient(const MomGround& ground, const MomElement& p, const MomElement& q) {
  return momImageCoefficient(ground, p, q, ground.height + p.height, ground.height + q.height);
}

double imageDistance(const MomGround& ground, const MomElement& p, const MomElement& q) {
  const double across = p.position - q.position;
  // The image lies as far below the ground as its source lies above it. With the array at 10 m and
  // elements at 0 and 5 above that, the depth is 20 + 0 + 5 = 25 m.
  const double depth = 2 * ground.height + p.height + q.height;
  return std::sqrt(across * across + depth * depth);
}

// Beams one above the other: each element's currents even about its centre,
// K unknowns an element.
void solveVertical(SolvedArray& a, int n, int beams, int basis) {
  // Elements count from 1 here, as the blocks of the system do, but from 0 in a.elements. Only
  // blocks with q >= p are filled.
  const int total = beams * n;
  MomSystem system(total, basis);
  for (int p = 1; p <= total; ++p) {
    const MomElement& test = a.elements[static_cast<std::size_t>(p - 1)];
    momPairBlock(test, test, true, a.k, system.block(p, p));
    for (int q = p + 1; q <= total; ++q) {
      const MomElement& source = a.elements[static_cast<std::size_t>(q - 1)];
      // Integer division gives the beam: with n = 3, elements 3 and 4 give 0 and 1, so they belong
      // to different beams.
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
    if (!a.ground) continue;
    checkClearance(*a.ground, test);
    // Starts at p, not p + 1, because an element also reacts with its own image. The images add to
    // the blocks that the loop above has filled with the direct reactions.
    for (int q = p; q <= total; ++q) {
      const MomElement& source = a.elements[static_cast<std::size_t>(q - 1)];
      momAddCopyBlock(test, source, imageDistance(*a.ground, test, source), imageCoefficient(*a.ground, test, source),
                      a.k, system.block(p, q));
    }
  }
  const int units = system.unknownsPerElement();
  std::vector<Complex> excitation(static_cast<std::size_t>(total * units));
  // The driven element of beam b is b * n + 1 counted from 0, and its centre is its last unknown.
  // With n = 3 and 2 unknowns an element, beam 1 is fed at (3 + 1) * 2 + 1 = 9.
  const auto feedIndex = [&](int b) { return static_cast<std::size_t>((b * n + 1) * units + units - 1); };
  for (int b = 0; b < beams; ++b) excitation[feedIndex(b)] = {1, 0};
  a.currents = system.solveFor(std::move(excitation));
  for (int b = 0; b < beams; ++b) a.feedCurrents.push_back(a.currents[feedIndex(b)]);
}

// Every basis function of every element, their reactions in full. Folded,
// each basis shares its unknown with its mirror image in the plane across the
// elements through the array's centre: side by side, on the beam opposite;
// one above the other, on its own element.
void solveUnfolded(SolvedArray& a, int n, int beams, int basis, StackArrangement arrangement, bool folded) {
  const int total = beams * n;
  const std::size_t size = static_cast<std::size_t>(total * basis);
  std::vector<Complex> full(size * size);
  std::vector<Complex> reactions(static_cast<std::size_t>(basis * basis));
  // Adds the block now in reactions, scaled, to elements p and q of the full matrix. The
  // transposed block is added only for p != q: on the diagonal the block already holds both
  // halves, and a second pass would double it.
  const auto add = [&](int p, int q, Complex coefficient) {
    for (int i = 0; i < basis; ++i) {
      for (int j = 0; j < basis; ++j) {
        const std::size_t row = static_cast<std::size_t>(p * basis + i);
        const std::size_t column = static_cast<std::size_t>(q * basis + j);
        const Complex z = coefficient * reactions[static_cast<std::size_t>(i * basis + j)];
        full[row * size + column] = full[row * size + column] + z;
        if (p != q) full[column * size + row] = full[column * size + row] + z;
      }
    }
  };
  for (int p = 0; p < total; ++p) {
    const MomElement& test = a.elements[static_cast<std::size_t>(p)];
    if (a.ground) checkClearance(*a.ground, test);
    for (int q = p; q < total; ++q) {
      const MomElement& source = a.elements[static_cast<std::size_t>(q)];
      const double across = test.position - source.position;
      const double up = test.height - source.height;
      double rho = std::sqrt(across * across + up * up);
      // An exact zero arises for an element with itself and for the same element of beams side by
      // side, which share position and height. Neither is an error, but the distance must not stay
      // 0.
      if (rho == 0) {
        // Two elements of one beam on one axis have met.
        if (p != q && p / n == q / n) {
          throw core::RuntimeError(core::errc::divisionByZero, site::momCoincidentElements);
        }
        rho = test.radius;  // itself, or collinear with it: from its surface to the axis
      }
      // An element with stepped tubes takes its own routine for its reaction with itself; pairs
      // use the general one.
      if (p == q && test.spacing == MomSpacing::atSteps) {
        momTaperedBasisReactions(test, a.k, reactions.data());
      } else {
        momBasisReactions(test, source, rho, a.k, reactions.data());
      }
      add(p, q, {1, 0});
      if (a.ground) {
        // Reuses the buffer, so the direct reactions must have been added before this call
        // overwrites them.
        momBasisReactions(test, source, imageDistance(*a.ground, test, source), a.k, reactions.data());
        add(p, q, imageCoefficient(*a.ground, test, source));
      }
    }
  }
  // The unknown of each basis function, the centre ones on their own.
  std::vector<std::size_t> unknown(size, size);
  // An entry equal to size means not yet numbered, since real numbers stay below it.
  std::size_t count = 0;
  for (int p = 0; p < total; ++p) {
    const int beam = p / n;
    // For two beams side by side with n = 3, element 1 mirrors to (2 - 1 - 0) * 3 + 1 = 4. With 5
    // functions an element, function 0 of element 1 then shares its unknown with function 4 of
    // element 4. The middle beam of an odd number mirrors onto itself.
    const int mirror = (arrangement == StackArrangement::side ? beams - 1 - beam : beam) * n + p % n;
    for (int i = 0; i < basis; ++i) {
      const std::size_t at = static_cast<std::size_t>(p * basis + i);
      // Already numbered as the mirror image of an earlier function.
      if (unknown[at] != size) continue;
      unknown[at] = count;
      if (folded) unknown[static_cast<std::size_t>(mirror * basis + basis - 1 - i)] = count;
      ++count;
    }
  }
  std::vector<Complex> matrix(count * count);
  for (std::size_t r = 0; r < size; ++r) {
    for (std::size_t c = 0; c < size; ++c) {
      // Rows and columns that share an unknown are summed, which keeps the matrix symmetric as the
      // solver needs. Unfolded, every function has its own unknown and this is a plain copy.
      Complex& m = matrix[unknown[r] * count + unknown[c]];
      m = m + full[r * size + c];
    }
  }
  const auto feedIndex = [&](int b) { return static_cast<std::size_t>((b * n + 1) * basis + basis / 2); };
  std::vector<Complex> excitation(count);
  for (int b = 0; b < beams; ++b) {
    // Added, not assigned: the feeds of two mirrored beams share one unknown and must give 2,
    // because their rows were summed as well.
    Complex& v = excitation[unknown[feedIndex(b)]];
    v = v + Complex{1, 0};
  }
  const std::vector<Complex> solution = momSolveSymmetric(std::move(matrix), std::move(excitation));
  a.currents.resize(size);
  // Mirrored functions get the same current, so later code need not know about the folding.
  for (std::size_t i = 0; i < size; ++i) a.currents[i] = solution[unknown[i]];
  a.unfolded = true;
  for (int b = 0; b < beams; ++b) a.feedCurrents.push_back(a.currents[feedIndex(b)]);
}

// The common way from options to solution. The basis count and k are settled before the layout,
// because both go into each element and then into the solver.
SolvedArray solveArray(const ModelOptions& options, const ElementGeometry& g, int n, double frequencyMhz, int beams,
                       double spacingM, StackArrangement arrangement, bool folded = true) {
  checkArray(options, g, n, beams, spacingM, arrangement);
  const int asked = options.basisPerElement == 0 ? defaultMomBasis : options.basisPerElement;
  if (!validMomBasis(asked)) throw std::invalid_argument("basis functions per element: " + std::to_string(asked));
  const int basis = momBasisFor(g, n, asked);
  SolvedArray a;
  a.k = momWaveNumber(frequencyMhz);
  const GroundOptions& ground = options.ground;
  if (ground.overGround()) {
    a.ground = momGround(ground.kind == GroundKind::perfect, ground.heightM, ground.conductivity, ground.permittivity,
                         frequencyMhz);
    a.elevationDeg = ground.elevationDeg;
  }
  const bool side = arrangement == StackArrangement::side;
  // Two beams 5 m apart get heights 0 and 5 when stacked vertically, or offsets -2.5 and 2.5 along
  // the elements when side by side.
  for (int b = 0; b < beams; ++b) {
    for (int e = 1; e <= n; ++e) {
      a.elements.push_back(momAnalysedElement(g, e, basis, a.k));
      a.elements.back().height = side ? 0 : b * spacingM;
      // Side by side about the array's centre, which its mirror symmetry needs exactly.
      if (side) a.elements.back().along = (b - (beams - 1) / 2.0) * spacingM;
    }
  }
  // Side by side, a neighbour lies off one end of an element, so its current is no longer even
  // about its own centre; only the array as a whole is symmetric. That rules out the smaller
  // system of solveVertical.
  if (!side && folded) {
    solveVertical(a, n, beams, basis);
  } else {
    solveUnfolded(a, n, beams, basis, arrangement, folded);
  }
  return a;
}

// Coupling may leave a single feed with a negative real part; only the sum has to be positive. A
// NaN sum is refused too.
double totalConductance(const SolvedArray& a) {
  double total = 0;
  for (const Complex& i : a.feedCurrents) total += i.re;
  if (!(total > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momPowerReference);
  return total;
}

// The unfolded field is given the power of all feeds at once; the folded one is corrected
// afterwards by shareOf.
MomField fieldOf(const SolvedArray& a) {
  if (a.unfolded) return MomField::unfolded(a.elements, a.currents, totalConductance(a), a.k, a.ground);
  return MomField(a.elements, a.currents, a.k, a.ground);
}

// The folded field's power reference is the lowest beam's feed alone; the
// array takes the power of every feed (1 V each).
double shareOf(const SolvedArray& a) { return a.unfolded ? 1 : a.feedCurrents.front().re / totalConductance(a); }

class StackedPattern : public PatternGains {
 public:
  explicit StackedPattern(const SolvedArray& a) : field_(fieldOf(a)), share_(shareOf(a)) {}
  double gain(PatternPlane plane, double angleDeg) const override {
    const auto [c, s] = cosSinDegrees(angleDeg);
    // The direction is given as its components along the boom, along the elements and upwards. Two
    // feeds of 0.02 each make share_ 0.5 for a folded field.
    return share_ * (plane == PatternPlane::e ? field_.gainToward(c, s, 0) : field_.gainToward(c, 0, s));
  }

 private:
  MomField field_;
  double share_ = 1;
};

class StackedGroundPattern : public GroundPattern {
 public:
  explicit StackedGroundPattern(const SolvedArray& a) : field_(fieldOf(a)), share_(shareOf(a)) {}
  double gain(double elevationDeg, double azimuthDeg) const override {
    const auto [ce, se] = cosSinDegrees(elevationDeg);
    const auto [ca, sa] = cosSinDegrees(azimuthDeg);
    // Elevation 30 at azimuth 0 gives the direction (0.866, 0, 0.5).
    return share_ * field_.gainToward(ce * ca, ce * sa, se);
  }
  // groundFiguresOf needs the bare field for its elevation search, and so must apply the share
  // itself.
  const MomField& field() const { return field_; }
  double share() const { return share_; }

 private:
  MomField field_;
  double share_ = 1;
};

GroundFigures groundFiguresOf(const SolvedArray& a) {
  const StackedGroundPattern pattern(a);
  const MomElevationFigures e = momElevationFigures(pattern.field(), a.elevationDeg);
  const double gain = pattern.share() * e.gain;
  if (!(gain > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momResult);
  if (!(e.backwardGain > 0)) throw core::RuntimeError(core::errc::divisionByZero, site::momBackwardField);
  GroundFigures f;
  f.takeOffDeg = e.takeOffDeg;
  f.gainDbi = core::checkFinite(10 * std::log10(gain), site::momResult);
  // The share would scale both gains alike and cancels, so the bare ones are used.
  f.frontToBackDb = core::checkFinite(10 * std::log10(e.gain / e.backwardGain), site::momResult);
  f.elevationBeamwidthDeg = e.beamwidthDeg;
  return f;
}

// Fills either the ground figures or the free-space figures, never both.
StackedResult resultOf(const SolvedArray& a, double spacingM) {
  StackedResult r;
  r.spacingM = spacingM;
  if (a.ground) {
    r.ground = groundFiguresOf(a);
  } else {
    r.figures = patternFigures(StackedPattern(a));
  }
  // Impedance as each feed sees it with all beams driven, coupling included: a current of 0.02 A
  // gives 50 ohms.
  for (const Complex& i : a.feedCurrents) r.feedImpedance.push_back(complexDivide({1, 0}, i, site::momResult));
  return r;
}

}  // namespace

double stackedTouchingDistance(const ElementGeometry& geometry, int elementCount, StackArrangement arrangement) {
  double largest = 0;
  for (int e = 1; e <= elementCount && e <= maxElements; ++e) {
    // Side by side the tips meet first: elements with a half-length of 5 m touch at 10 m between
    // centres.
    if (arrangement == StackArrangement::side) {
      largest = std::max(largest, geometry.halfLength[e]);
      continue;
    }
    // One above the other the tubes meet first, so the thickest tube of any element counts as well
    // as its nominal radius.
    largest = std::max(largest, geometry.radius[e]);
    const ElementTubes tubes = elementTubes(geometry, e);
    for (int t = 0; t < tubes.count; ++t) largest = std::max(largest, tubes.radius[t]);
  }
  return 2 * largest;
}

// With folded false no symmetry is assumed and every basis function is solved for separately, at
// the cost of a larger system.
StackedResult analyseStacked(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                             double frequencyMhz, int beams, double spacingM, StackArrangement arrangement,
                             bool folded) {
  return resultOf(solveArray(options, geometry, elementCount, frequencyMhz, beams, spacingM, arrangement, folded),
                  spacingM);
}

std::unique_ptr<PatternGains> stackedFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                              int elementCount, double frequencyMhz, int beams, double spacingM,
                                              StackArrangement arrangement) {
  if (options.ground.overGround()) throw std::invalid_argument("stackedFarField: over ground, stackedGroundField");
  return std::make_unique<StackedPattern>(
      solveArray(options, geometry, elementCount, frequencyMhz, beams, spacingM, arrangement));
}

std::unique_ptr<GroundPattern> stackedGroundField(const ModelOptions& options, const ElementGeometry& geometry,
                                                  int elementCount, double frequencyMhz, int beams, double spacingM,
                                                  StackArrangement arrangement) {
  if (!options.ground.overGround()) throw std::invalid_argument("stackedGroundField needs a ground");
  return std::make_unique<StackedGroundPattern>(
      solveArray(options, geometry, elementCount, frequencyMhz, beams, spacingM, arrangement));
}

// Samples the range evenly, both ends included, then narrows in on the best sample. Returns
// nothing when no sample meets the side-lobe limit. Each distance is a full solution, so steps
// largely sets the running time.
std::optional<StackedResult> bestStacking(const ModelOptions& options, const ElementGeometry& geometry,
                                          int elementCount, double frequencyMhz, int beams, double fromM, double toM,
                                          int steps, std::optional<double> sideLobeLimitDb,
                                          const std::function<void(int, int)>& progress, StackArrangement arrangement) {
  if (!(fromM > 0) || !(toM > fromM) || !std::isfinite(toM) || steps < 1) {
    throw std::invalid_argument("stacking range");
  }
  // The limit is tested on the free-space figures, which a result over ground leaves unfilled.
  if (sideLobeLimitDb && options.ground.overGround()) {
    throw std::invalid_argument("a side-lobe limit needs free space");
  }
  const auto at = [&](double spacing) {
    return analyseStacked(options, geometry, elementCount, frequencyMhz, beams, spacing, arrangement);
  };
  const auto allowed = [&](const StackedResult& r) {
    // The limit is a positive number of decibels: 15 requires the side lobe at -15 or lower. A
    // pattern without a side lobe passes.
    return !sideLobeLimitDb || !r.figures.sideLobe || r.figures.sideLobeDb <= -*sideLobeLimitDb;
  };
  const double step = (toM - fromM) / steps;
  std::optional<StackedResult> best;
  for (int i = 0; i <= steps; ++i) {
    StackedResult r = at(fromM + i * step);
    // The strict comparison keeps the shorter distance when gains are equal.
    if (allowed(r) && (!best || r.gainDbi() > best->gainDbi())) best = std::move(r);
    // Counts the even samples only; the refinement below is not reported.
    if (progress) progress(i + 1, steps + 1);
  }
  if (!best) return best;
  // Halving the step round the best sample, within the range, while the
  // gain grows and the limit holds.
  for (double h = step / 2; h > step / 64; h /= 2) {
    // Both distances are fixed before the loop body can replace best. At most one move is made for
    // each h, and with a step of 1 m the five values of h run from 0.5 down to 0.03125 m.
    for (const double s : {best->spacingM - h, best->spacingM + h}) {
      if (s < fromM || s > toM) continue;
      StackedResult r = at(s);
      if (allowed(r) && r.gainDbi() > best->gainDbi()) {
        best = std::move(r);
        break;
      }
    }
  }
  return best;
}

}  // namespace lobecad::engine
