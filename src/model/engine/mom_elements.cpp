/*
 * Builds the element the method of moments analyses from the geometry's half-length, radius and
 * taper. Tapered elements first go through elementTubes, which fits their tubes to the current
 * half-length and radius. The end is then moved by half of what momEndShift gives before the
 * element is built.
 */
#include "engine/mom_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/analysis_model.h"

namespace lobecad::engine {

bool momTapered(const ElementGeometry& g, int e) { return g.taper[e].count >= 2; }

ElementTubes elementTubes(const ElementGeometry& g, int e) {
  ElementTubes tubes;
  if (!momTapered(g, e)) return tubes;
  const ElementTaper& t = g.taper[e];
  // With tubes ending at 1, 2 and 2.5 m for an equivalent of 2.4 m, a half-length of 1.8 m gives
  // 1.9 m: the third tube is dropped and the second ends at 1.9 m.
  const double half = t.end[t.count - 1] + (g.halfLength[e] - t.equivalentHalfLength);
  const double thickening = g.radius[e] / t.equivalentRadius;
  for (int s = 0; s < t.count; ++s) {
    const double from = s == 0 ? 0 : t.end[s - 1];
    if (!(from < half)) break;
    tubes.end[tubes.count] = std::min(t.end[s], half);
    tubes.radius[tubes.count] = t.radius[s] * thickening;
    ++tubes.count;
  }
  // The min above stops at a tube's stored end, so a lengthened element gets its extra length
  // here.
  if (tubes.count > 0) tubes.end[tubes.count - 1] = half;
  return tubes;
}

MomElement momAnalysedElement(const ElementGeometry& g, int e, int basis, double k) {
  const double wavelength = 2 * std::numbers::pi / k;
  const bool driven = e == 2;
  if (!momTapered(g, e)) {
    const double shift =
        momEndShift(basis, g.radius[e] / wavelength, g.halfLength[e] / wavelength, driven) * wavelength;
    return momElement(g.halfLength[e] + shift / 2, g.radius[e], g.position[e], basis, k,
                      driven ? MomSpacing::equal : MomSpacing::towardsEnds);
  }
  ElementTubes tubes = elementTubes(g, e);
  const int count = tubes.count;
  if (count == 0) return momElement(0, 0, g.position[e], basis, k);  // trimmed away: refused there
  const double half = tubes.end[count - 1];
  auto& end = tubes.end;
  const auto& radius = tubes.radius;
  const double tip = radius[count - 1];
  const double shift = momEndShift(basis, tip / wavelength, half / wavelength, driven) * wavelength;
  end[count - 1] = half + shift / 2;
  // Trimming can leave a single tube, which is built as a uniform element.
  if (count == 1) {
    return momElement(end[0], tip, g.position[e], basis, k, driven ? MomSpacing::equal : MomSpacing::towardsEnds);
  }
  return momTaperedElement(std::span<const double>(end.data(), static_cast<std::size_t>(count)),
                           std::span<const double>(radius.data(), static_cast<std::size_t>(count)), g.position[e],
                           basis, k);
}

int momBasisFor(const ElementGeometry& g, int elementCount, int basis) {
  int needed = basis;
  for (int e = 1; e <= elementCount; ++e) {
    // Three tubes a side need 2 x 3 - 1 = 5 basis functions; the result is never below the basis
    // asked for.
    if (momTapered(g, e)) needed = std::max(needed, 2 * g.taper[e].count - 1);
  }
  return needed;
}

}  // namespace lobecad::engine
