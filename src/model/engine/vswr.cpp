/*
 * Computes the standing wave ratio of each row's feed impedance with a shunt reactance across it,
 * chosen to cancel the reactance of one reference row. The reference row is evaluated first,
 * giving the shunt and the resistance that remains; every row is then combined with the shunt,
 * compared with that resistance and written back to the table.
 */
#include "engine/vswr.h"

#include <cmath>

#include "core/checked_math.h"
#include "core/picture.h"

namespace lobecad::engine {

namespace {

namespace site {
// These numbers tell the checked operations apart; shuntRatio serves both a division and the
// square root taken of it.
inline constexpr int normalized = 610;
inline constexpr int shuntRatio = 611;
inline constexpr int scaleDown = 612;
inline constexpr int scaleUp = 613;
inline constexpr int resistance = 614;
inline constexpr int reactance = 615;
inline constexpr int reflection = 616;
inline constexpr int ratio = 617;
}  // namespace site

double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

VswrReference vswrReference(const AnalysisResult& referenceRow) {
  const double r0 = referenceRow.feedResistance;
  const double x0 = referenceRow.feedReactance;
  VswrReference ref;
  ref.frequency = referenceRow.frequency;
  ref.reactanceSign = sign(x0);
  // The resistance of the equivalent parallel circuit: 25 ohms with -25 ohms reactance gives 1250
  // / 25 = 50.
  const double rn = core::checkedDivide(r0 * r0 + x0 * x0, r0, site::normalized);
  ref.normalizedResistance = rn;
  // The shunt takes the sign opposite to the feed reactance. For 25 and -25 ohms the root is of 25
  // / (50 - 25) = 1, so the shunt is +50 ohms.
  ref.shuntReactance =
      -ref.reactanceSign * core::checkedSqrt(core::checkedDivide(r0, rn - r0, site::shuntRatio), site::shuntRatio) * rn;
  return ref;
}

MatchedImpedance matchedImpedance(const VswrReference& reference, const AnalysisResult& row, bool isReferenceRow) {
  const double xp = reference.shuntReactance;
  const double fr = reference.frequency;
  const double fk = row.frequency;
  // A capacitive reference needs an inductive shunt, whose reactance grows with
  // frequency; an inductive one a capacitive shunt, which shrinks.
  double xk = xp;
  if (reference.reactanceSign == -1) xk = core::checkedDivide(xp * fr, fk, site::scaleDown);
  if (reference.reactanceSign == 1) xk = core::checkedDivide(xp * fk, fr, site::scaleUp);
  const double r = row.feedResistance;
  const double x = row.feedReactance;
  // Squared magnitude of the feed impedance in series with the shunt, the common divisor of both
  // parts of the parallel combination.
  const double d = r * r + (x + xk) * (x + xk);
  MatchedImpedance m;
  // The first two terms cancel algebraically, leaving xk * xk * r: with 25 - j25 and a shunt of
  // 50, 62500 / 1250 = 50 ohms.
  m.resistance = core::checkedDivide(-xk * x * r + xk * (x * r) + xk * (xk * r), d, site::resistance);
  m.reactance = core::checkedDivide(x * (xk * x) + x * (xk * xk) + xk * (r * r), d, site::reactance);
  const double rm = m.resistance;
  const double xm = m.reactance;
  const double rn = reference.normalizedResistance;
  // Magnitude of the reflection coefficient against rn: 100 ohms on 50 gives the root of 2500 /
  // 22500, a third, and so a ratio of 2.
  const double reflection = std::sqrt(std::fabs(
      core::checkedDivide((rm - rn) * (rm - rn) + xm * xm, (rn + rm) * (rn + rm) + xm * xm, site::reflection)));
  m.vswr = core::checkedDivide(reflection + 1, 1 - reflection, site::ratio);
  // The reference row is matched by construction; setting 1 removes what rounding leaves.
  if (isReferenceRow) m.vswr = 1;
  return m;
}

void fileVswrRow(ResultTable& table, const VswrReference& reference, int k, int referenceRow) {
  AnalysisResult& row = table.row(k);
  const MatchedImpedance m = matchedImpedance(reference, row, k == referenceRow);
  row.matchedResistance = m.resistance;
  row.matchedReactance = m.reactance;
  row.vswr = m.vswr;
}

VswrReference evaluateVswr(ResultTable& table, int count, int referenceRow) {
  // Rows are numbered from 1. Filing changes only the matched figures and the ratio, so the feed
  // values stay as they were.
  const VswrReference ref = vswrReference(table.row(referenceRow));
  for (int k = 1; k <= count; ++k) fileVswrRow(table, ref, k, referenceRow);
  return ref;
}

std::string normalizedResistanceLine(const VswrReference& reference, int column) {
  std::string line =
      "The Normalized Radiation Resistance at " + core::formatPicture("###.###", reference.frequency) + " mHz is =";
  // The room passed for the number shrinks as the starting column and the text before it grow.
  const int valueColumn = column + static_cast<int>(line.size());
  line += core::fitPicture("####.#", reference.normalizedResistance, 75 - valueColumn);
  return line + " Ohms";
}

std::string vswrColumnText(double vswr) { return core::fitPicture(vswr < 100 ? "##.##" : "###.#", vswr, 12); }

}  // namespace lobecad::engine
