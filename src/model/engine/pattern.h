#pragma once
// The far-field radiation pattern of an analysed design in its two principal
// planes, from the same element currents as the forward gain and F/B: every
// element a sinusoidal-current dipole of its half-length, phased by its position
// along the boom. Angles are degrees from the forward direction (along the boom,
// from the reflector towards the directors); 180 is backward.
//   E-plane: the plane of the elements and the boom; 90 lies along the elements,
//            where every element radiates nothing.
//   H-plane: perpendicular to the elements, through the boom.
// Gains come out as the analysis makes them (the same power reference and
// decimal logarithm), so the pattern's 0 and 180 give its forward gain and F/B.
#include <optional>
#include <utility>
#include <vector>

#include "engine/analysis.h"
#include "engine/geometry.h"

namespace lobecad::engine {

enum class PatternPlane { e, h };

// Gains below this read as this: a null has no finite decibel value.
inline constexpr double patternFloorDbi = -100;

// The gain in any direction of the two planes.
class PatternGains {
 public:
  virtual ~PatternGains() = default;
  // Power gain over an isotropic radiator (a ratio, 0 in a null).
  virtual double gain(PatternPlane plane, double angleDeg) const = 0;
  // The same in dBi, floored at patternFloorDbi.
  double gainDbi(PatternPlane plane, double angleDeg) const;
};

// The gain of the analysed array.
class FarField : public PatternGains {
 public:
  // A feed current whose real part is not positive (no input power) raises
  // error 5; an element whose k*h is a multiple of pi, error 11.
  FarField(const ElementGeometry& geometry, int elementCount, double frequencyMhz, const Analysis& analysis);

  double gain(PatternPlane plane, double angleDeg) const override;

 private:
  struct Radiator {
    double currentReal, currentImag;
    double kh, cosKh, sinKh;
    double kx;  // k times the position along the boom
  };
  std::vector<Radiator> radiators_;
  double powerReference_ = 0;
};

struct PlaneSample {
  double angleDeg = 0;
  double gainDbi = 0;
};

// A pattern known by its samples, as another program computes it: between two
// samples the gain goes linearly in dB, and round the full turn.
class SampledPattern : public PatternGains {
 public:
  // Each plane needs at least two samples at different angles; angles are
  // taken modulo 360 (std::invalid_argument otherwise).
  SampledPattern(std::vector<PlaneSample> ePlane, std::vector<PlaneSample> hPlane);
  double gain(PatternPlane plane, double angleDeg) const override;

 private:
  std::vector<PlaneSample> planes_[2];
};

struct PatternSample {
  double angleDeg = 0;
  double gainDbi = 0;
  double relativeDb = 0;  // against the forward gain
};

struct PatternLobe {
  PatternPlane plane = PatternPlane::e;
  double angleDeg = 0;  // 0 to 180; the pattern is the same at 360 minus it
  double gainDbi = 0;
};

struct PatternFigures {
  double forwardGainDbi = 0;
  double backwardGainDbi = 0;
  double frontToBackDb = 0;
  // Forward against the strongest lobe of either plane whose peak lies in the
  // rear half (90 to 270).
  PatternLobe rear;
  double frontToRearDb = 0;
  // The lobe around the forward direction; its peak is forward unless the beam
  // is split.
  PatternLobe mainLobe;
  // Full width between the half-power points of the main lobe; none when the
  // plane never falls to half power (the H-plane of a lone dipole).
  std::optional<double> eBeamwidthDeg;
  std::optional<double> hBeamwidthDeg;
  // The strongest lobe of either plane other than the main lobe that peaks in
  // the front half (below 90); its level is relative to the main lobe's peak.
  // None for most short beams, whose only other lobes point rearwards.
  std::optional<PatternLobe> sideLobe;
  double sideLobeDb = 0;
};

struct RadiationPattern {
  double stepDeg = 0;
  std::vector<PatternSample> ePlane;  // 0, step, 2 step, ... below 360
  std::vector<PatternSample> hPlane;
  PatternFigures figures;
};

// cos and sin of an angle in degrees, exact at the quarter turns and mirrored
// exactly for -a and 360 - a, so that the two halves of a plane agree bit for
// bit and the boom and element directions carry no rounding.
std::pair<double, double> cosSinDegrees(double angleDeg);

inline constexpr double minPatternStepDeg = 0.01;
inline constexpr double maxPatternStepDeg = 90;

// The figures come from a fine search of their own, so they do not depend on
// the step, which must lie in minPatternStepDeg to maxPatternStepDeg
// (std::invalid_argument otherwise).
RadiationPattern radiationPattern(const PatternGains& gains, double stepDeg);
PatternFigures patternFigures(const PatternGains& gains);

}  // namespace lobecad::engine
