/*
 * Turns the solved element currents into feed impedance, forward gain and front-to-back ratio. The
 * overload that takes the geometry first works out the cosine and sine of each boom position and
 * passes them to the other, which a caller holding those phases can use directly. One loop sums
 * the fields in both directions, and the decibel figures follow once the squares are known to be
 * finite.
 */
#include "engine/radiation_results.h"

#include <cmath>

#include "core/checked_math.h"
#include "engine/engine_sites.h"
#include "engine/numeric.h"

namespace lobecad::engine {

PositionPhase positionPhase(double position, double k) {
  const double kx = k * position;
  return {std::cos(kx), std::sin(kx)};
}

PositionPhases positionPhases(const ElementGeometry& geometry, int elementCount, double k) {
  PositionPhases phases{};
  for (int e = 1; e <= elementCount; ++e) phases[e] = positionPhase(geometry.position[e], k);
  return phases;
}

RadiationResults computeResults(const ElementValues& currentReal, const ElementValues& currentImag,
                                const ElementGeometry& geometry, int elementCount, double k,
                                const ElementPhases& phases) {
  return computeResults(currentReal, currentImag, elementCount, phases, positionPhases(geometry, elementCount, k));
}

RadiationResults computeResults(const ElementValues& currentReal, const ElementValues& currentImag, int elementCount,
                                const ElementPhases& phases, const PositionPhases& positions) {
  RadiationResults results;
  // The driven element carries 1 V, so its impedance is 1 / I(2).
  const Complex feed = complexDivide({1, 0}, {currentReal[2], currentImag[2]}, site::feedDivide);
  results.feedResistance = feed.re;
  results.feedReactance = feed.im;
  // At 1 V the real part of the feed current is the input power.
  const double power = currentReal[2];

  double forwardReal = 0;
  double forwardImag = 0;
  double backwardReal = 0;
  double backwardImag = 0;
  for (int e = 1; e <= elementCount; ++e) {
    const double c = positions[e].cosKx;
    const double s = positions[e].sinKx;
    // Broadside factor of the sinusoidal current: kh of 90 degrees gives (1 - 0) / 1 = 1, while
    // sin kh = 0 fails here.
    const double factor = core::checkedDivide(1 - phases[e].cosKh, phases[e].sinKh, site::elementFactor);
    const double re = currentReal[e];
    const double im = currentImag[e];
    forwardReal = forwardReal + (re * c - im * s) * factor;
    forwardImag = forwardImag + (re * s + im * c) * factor;
    // Backward the phase is -kx, so the cosine stays and each sine term changes sign.
    backwardReal = backwardReal + (re * c + im * s) * factor;
    backwardImag = backwardImag + (-re * s + im * c) * factor;
  }
  forwardReal = forwardReal * 60;
  forwardImag = forwardImag * 60;
  backwardReal = backwardReal * 60;
  backwardImag = backwardImag * 60;

  const double forwardSquare =
      core::checkFinite(forwardReal * forwardReal + forwardImag * forwardImag, site::fieldOverflow);
  const double backwardSquare =
      core::checkFinite(backwardReal * backwardReal + backwardImag * backwardImag, site::fieldOverflow);
  const double gain = core::checkFinite(
      core::checkedDivide(forwardSquare, power * 377, site::powerReference) * 12.566370616, site::fieldOverflow);
  // The input power and the constants of the gain would cancel, so the squares are divided
  // directly.
  const double frontToBack = core::checkedDivide(forwardSquare, backwardSquare, site::backwardField);
  results.gainDbi = 10 * decimalLog(gain, site::gainLog);
  results.frontToBackDb = 10 * decimalLog(frontToBack, site::frontToBackLog);
  return results;
}

}  // namespace lobecad::engine
