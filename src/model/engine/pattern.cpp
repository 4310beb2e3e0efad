#include "engine/pattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "core/runtime_error.h"
#include "engine/engine_sites.h"
#include "engine/numeric.h"

namespace lobecad::engine {

std::pair<double, double> cosSinDegrees(double angleDeg) {
  double a = std::fmod(angleDeg, 360.0);
  if (a < 0) a += 360.0;
  const double quarter = std::nearbyint(a / 90.0);
  const double rest = (a - quarter * 90.0) * (std::numbers::pi / 180.0);
  const double c = std::cos(rest);
  const double s = std::sin(rest);
  switch (static_cast<int>(quarter) % 4) {
    case 1: return {-s, c};
    case 2: return {-c, -s};
    case 3: return {s, -c};
    default: return {c, s};
  }
}

namespace {

// The figures search each plane from 0 to 180 (both planes are symmetric about
// the boom) on this grid, then refine the extremes they find.
constexpr double searchStepDeg = 0.1;
constexpr int searchPoints = 1800;
// Changes smaller than this relative amount are rounding, not lobes.
constexpr double lobeTolerance = 1e-9;

struct PlaneSearch {
  PatternPlane plane;
  std::vector<double> gain;  // at i * searchStepDeg, i = 0 .. searchPoints
};

double angleAt(int i) { return i == searchPoints ? 180.0 : i * searchStepDeg; }

double dbi(double gain) {
  if (!(gain > 0)) return patternFloorDbi;
  return std::max(patternFloorDbi, 10 * decimalLog(gain, site::patternLog));
}

// The largest gain within one search step of sample i, by golden-section
// search; the ends of the half plane are stationary by symmetry.
std::pair<double, double> refineMaximum(const PatternGains& gains, const PlaneSearch& search, int i) {
  if (i == 0 || i == searchPoints) return {angleAt(i), search.gain[i]};
  double lo = angleAt(i - 1);
  double hi = angleAt(i + 1);
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double x1 = hi - ratio * (hi - lo);
  double x2 = lo + ratio * (hi - lo);
  double g1 = gains.gain(search.plane, x1);
  double g2 = gains.gain(search.plane, x2);
  for (int n = 0; n < 80 && hi - lo > 1e-12; ++n) {
    if (g1 < g2) {
      lo = x1;
      x1 = x2;
      g1 = g2;
      x2 = lo + ratio * (hi - lo);
      g2 = gains.gain(search.plane, x2);
    } else {
      hi = x2;
      x2 = x1;
      g2 = g1;
      x1 = hi - ratio * (hi - lo);
      g1 = gains.gain(search.plane, x1);
    }
  }
  std::pair<double, double> best{angleAt(i), search.gain[i]};
  for (const auto& [angle, gain] : {std::pair{x1, g1}, std::pair{x2, g2}}) {
    if (gain > best.second) best = {angle, gain};
  }
  return best;
}

struct PlaneLobes {
  int mainPeak = 0;
  std::pair<double, double> main;  // angle, gain
  std::optional<double> halfPowerAngle;
  std::vector<std::pair<double, double>> sidePeaks;
};

// The first angle past the main peak where the gain falls to half of it,
// between two samples by bisection.
std::optional<double> halfPowerAngle(const PatternGains& gains, const PlaneSearch& search,
                                     const std::pair<double, double>& peak, int peakIndex) {
  const double half = peak.second / 2;
  for (int i = peakIndex + 1; i <= searchPoints; ++i) {
    if (search.gain[i] >= half) continue;
    double lo = std::max(peak.first, angleAt(i - 1));
    double hi = angleAt(i);
    for (int n = 0; n < 100 && hi - lo > 1e-12; ++n) {
      const double mid = (lo + hi) / 2;
      (gains.gain(search.plane, mid) >= half ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }
  return std::nullopt;
}

PlaneLobes findLobes(const PatternGains& gains, const PlaneSearch& search) {
  const std::vector<double>& g = search.gain;
  const auto rises = [&g](int i) { return g[i + 1] > g[i] * (1 + lobeTolerance); };
  const auto falls = [&g](int i) { return g[i + 1] < g[i] * (1 - lobeTolerance); };
  PlaneLobes lobes;
  int i = 0;
  while (i < searchPoints && rises(i)) ++i;  // a split beam peaks off the boom
  lobes.mainPeak = i;
  lobes.main = refineMaximum(gains, search, i);
  lobes.halfPowerAngle = halfPowerAngle(gains, search, lobes.main, i);
  while (i < searchPoints && !rises(i)) ++i;  // down to the first null or valley
  while (i < searchPoints) {
    int top = i;
    while (i < searchPoints && !falls(i)) {
      ++i;
      if (g[i] > g[top]) top = i;
    }
    lobes.sidePeaks.push_back(refineMaximum(gains, search, top));
    while (i < searchPoints && !rises(i)) ++i;
  }
  return lobes;
}

}  // namespace

FarField::FarField(const ElementGeometry& geometry, int elementCount, double frequencyMhz, const Analysis& analysis) {
  const double k = waveNumber(frequencyMhz);
  for (int e = 1; e <= elementCount; ++e) {
    Radiator r{};
    r.currentReal = analysis.currentReal[e];
    r.currentImag = analysis.currentImag[e];
    r.kh = k * geometry.halfLength[e];
    r.cosKh = std::cos(r.kh);
    r.sinKh = std::sin(r.kh);
    if (r.sinKh == 0) throw core::RuntimeError(core::errc::divisionByZero, site::patternElementFactor);
    r.kx = k * geometry.position[e];
    radiators_.push_back(r);
  }
  powerReference_ = analysis.currentReal[2];
  if (!(powerReference_ > 0)) {
    throw core::RuntimeError(core::errc::illegalFunctionCall, site::patternPowerReference);
  }
}

double FarField::gain(PatternPlane plane, double angleDeg) const {
  const auto [c, s] = cosSinDegrees(angleDeg);
  double fieldReal = 0;
  double fieldImag = 0;
  for (const Radiator& r : radiators_) {
    // The sinusoidal-current dipole's factor at angle theta from its axis is
    // (cos(kh cos theta) - cos kh) / (sin kh sin theta): across the elements
    // (the whole H-plane) theta is 90 degrees; in the E-plane cos theta is the
    // sine of the angle from the boom.
    double factor = 0;
    if (plane == PatternPlane::h) {
      factor = (1 - r.cosKh) / r.sinKh;
    } else if (c != 0) {
      factor = (std::cos(r.kh * s) - r.cosKh) / (r.sinKh * std::abs(c));
    }
    const double phase = r.kx * c;
    const double pc = std::cos(phase);
    const double ps = std::sin(phase);
    fieldReal = fieldReal + (r.currentReal * pc - r.currentImag * ps) * factor;
    fieldImag = fieldImag + (r.currentReal * ps + r.currentImag * pc) * factor;
  }
  fieldReal = fieldReal * 60;
  fieldImag = fieldImag * 60;
  const double square = fieldReal * fieldReal + fieldImag * fieldImag;
  return square / (powerReference_ * 377) * 12.566370616;
}

double PatternGains::gainDbi(PatternPlane plane, double angleDeg) const { return dbi(gain(plane, angleDeg)); }

SampledPattern::SampledPattern(std::vector<PlaneSample> ePlane, std::vector<PlaneSample> hPlane)
    : planes_{std::move(ePlane), std::move(hPlane)} {
  for (std::vector<PlaneSample>& plane : planes_) {
    for (PlaneSample& s : plane) {
      s.angleDeg = std::fmod(s.angleDeg, 360.0);
      if (s.angleDeg < 0) s.angleDeg += 360;
      s.gainDbi = std::max(s.gainDbi, patternFloorDbi);
    }
    std::sort(plane.begin(), plane.end(),
              [](const PlaneSample& a, const PlaneSample& b) { return a.angleDeg < b.angleDeg; });
    plane.erase(std::unique(plane.begin(), plane.end(),
                            [](const PlaneSample& a, const PlaneSample& b) { return a.angleDeg == b.angleDeg; }),
                plane.end());
    if (plane.size() < 2) throw std::invalid_argument("SampledPattern: a plane needs two samples");
  }
}

double SampledPattern::gain(PatternPlane plane, double angleDeg) const {
  const std::vector<PlaneSample>& samples = planes_[plane == PatternPlane::e ? 0 : 1];
  double a = std::fmod(angleDeg, 360.0);
  if (a < 0) a += 360;
  // The neighbours of a, the last sample wrapping round to the first.
  auto next = std::lower_bound(samples.begin(), samples.end(), a,
                               [](const PlaneSample& s, double angle) { return s.angleDeg < angle; });
  // The inverse of the decimal logarithm gainDbi takes, so that a sample
  // reads back as itself.
  const auto ratio = [](double db) { return db <= patternFloorDbi ? 0 : std::exp(db / 10 / 0.434294481); };
  if (next != samples.end() && next->angleDeg == a) return ratio(next->gainDbi);
  PlaneSample after = next == samples.end() ? samples.front() : *next;
  PlaneSample before = next == samples.begin() ? samples.back() : *(next - 1);
  if (after.angleDeg < a) after.angleDeg += 360;
  if (before.angleDeg > a) before.angleDeg -= 360;
  const double t = (a - before.angleDeg) / (after.angleDeg - before.angleDeg);
  return ratio(before.gainDbi + t * (after.gainDbi - before.gainDbi));
}

PatternFigures patternFigures(const PatternGains& gains) {
  PatternFigures f;
  f.forwardGainDbi = gains.gainDbi(PatternPlane::e, 0);
  f.backwardGainDbi = gains.gainDbi(PatternPlane::e, 180);
  f.frontToBackDb = f.forwardGainDbi - f.backwardGainDbi;

  PlaneSearch searches[2] = {{PatternPlane::e, {}}, {PatternPlane::h, {}}};
  PlaneLobes lobes[2];
  for (int p = 0; p < 2; ++p) {
    searches[p].gain.resize(searchPoints + 1);
    for (int i = 0; i <= searchPoints; ++i) searches[p].gain[i] = gains.gain(searches[p].plane, angleAt(i));
    lobes[p] = findLobes(gains, searches[p]);
  }

  const int mainPlane = lobes[1].main.second > lobes[0].main.second ? 1 : 0;
  const double mainGain = lobes[mainPlane].main.second;
  f.mainLobe = {searches[mainPlane].plane, lobes[mainPlane].main.first, dbi(mainGain)};
  if (lobes[0].halfPowerAngle) f.eBeamwidthDeg = 2 * *lobes[0].halfPowerAngle;
  if (lobes[1].halfPowerAngle) f.hBeamwidthDeg = 2 * *lobes[1].halfPowerAngle;

  // Lobes past the main one peak either in the front half (side lobes) or in
  // the rear half, 90 to 270, whose strongest sets the front-to-rear ratio.
  // The E-plane always has a rear lobe, rising from its null at 90.
  double sideGain = 0;
  double rearGain = -1;
  for (int p = 0; p < 2; ++p) {
    std::vector<std::pair<double, double>> peaks = lobes[p].sidePeaks;
    if (lobes[p].main.first >= 90) peaks.push_back(lobes[p].main);
    for (const auto& [angle, gain] : peaks) {
      const PatternLobe lobe{searches[p].plane, angle, dbi(gain)};
      if (angle >= 90) {
        if (gain > rearGain) {
          rearGain = gain;
          f.rear = lobe;
        }
      } else if (!f.sideLobe || gain > sideGain) {
        sideGain = gain;
        f.sideLobe = lobe;
      }
    }
  }
  if (f.sideLobe) f.sideLobeDb = f.sideLobe->gainDbi - f.mainLobe.gainDbi;
  if (rearGain < 0) f.rear = {PatternPlane::e, 180, f.backwardGainDbi};
  f.frontToRearDb = f.forwardGainDbi - f.rear.gainDbi;
  return f;
}

RadiationPattern radiationPattern(const PatternGains& gains, double stepDeg) {
  if (!(stepDeg >= minPatternStepDeg && stepDeg <= maxPatternStepDeg)) {
    throw std::invalid_argument("radiationPattern: step " + std::to_string(stepDeg));
  }
  RadiationPattern pattern;
  pattern.stepDeg = stepDeg;
  pattern.figures = patternFigures(gains);
  const double forward = pattern.figures.forwardGainDbi;
  for (int k = 0;; ++k) {
    const double angle = k * stepDeg;
    if (angle >= 360 - 1e-9) break;
    const double e = gains.gainDbi(PatternPlane::e, angle);
    const double h = gains.gainDbi(PatternPlane::h, angle);
    pattern.ePlane.push_back({angle, e, e - forward});
    pattern.hPlane.push_back({angle, h, h - forward});
  }
  return pattern;
}

}  // namespace lobecad::engine
