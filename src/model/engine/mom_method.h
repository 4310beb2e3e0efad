#pragma once
// A Galerkin method of moments on the parallel elements of a Yagi. Each
// element carries N piecewise-sinusoidal basis functions on N + 1 segments,
// each a sinusoidal dipole over two neighbouring segments; the same functions
// test the field (Galerkin), so every entry is a sum of sinusoidal-current
// reactions in closed form (cosine and sine integrals), with the thin-wire
// kernel reduced to the element's axis. A centre-fed Yagi's currents are even
// about the boom: a basis and its mirror image carry one unknown, (N + 1) / 2
// an element. The driven element (2) is fed by a 1 V delta gap at its centre.
//
// Geometry: elements along y centred on the boom, the boom along x, element
// positions growing towards the directors (forward, +x). Lengths in metres,
// the wave number from the true speed of light.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/analysis.h"
#include "engine/geometry.h"
#include "engine/light_speed.h"
#include "engine/numeric.h"

namespace lobecad::engine {

inline constexpr int maxBasisPerElement = 15;

// 2 pi f / c, f in MHz, c the true lightSpeed.
double momWaveNumber(double frequencyMhz);

// How many unknowns an element of N basis functions has.
constexpr int momUnknowns(int basis) { return (basis + 1) / 2; }

// How an element is cut into segments. Equal segments suit the driven
// element, whose delta gap wants fine segments at the centre; a parasitic
// element converges faster with segments that shorten towards its ends,
// where its current departs most from a sinusoid: y = h sin(pi u / 2) for
// equally spaced u in [-1, 1].
// A tapered element is cut at its steps (momTaperedElement).
enum class MomSpacing { equal, towardsEnds, atSteps };

struct MomElement {
  int basis = 0;
  MomSpacing spacing = MomSpacing::equal;
  double halfLength = 0;  // as analysed
  double radius = 0;      // a tapered element's thickest tube
  double position = 0;
  // Above the plane of the boom: an element of another beam stacked over this
  // one. Only the far field (gainToward) reads it; the reactions take their
  // distances from the caller (momAddCopyBlock).
  double height = 0;
  // Along the elements, where its centre lies from the boom: an element of a
  // beam beside this one. Read by momBasisReactions, the image coefficient
  // and the unfolded far field alone.
  double along = 0;
  // The segment ends y_m, m = 0 .. N + 1, mirror images about the centre, and
  // exp(j k y_m); segment m runs from y_m to y_m+1.
  std::array<double, maxBasisPerElement + 2> y{};
  std::array<Complex, maxBasisPerElement + 2> phase{};
  std::array<double, maxBasisPerElement + 1> segment{};
  std::array<double, maxBasisPerElement + 1> sinKd{};
  std::array<double, maxBasisPerElement + 1> cosKd{};
  // Each segment's radius (a tapered element's alone).
  std::array<double, maxBasisPerElement + 1> segmentRadius{};
};

// A half-length or radius that is not a positive finite number raises error 5;
// a segment whose k d is a multiple of pi, error 11.
MomElement momElement(double halfLength, double radius, double position, int basis, double k,
                      MomSpacing spacing = MomSpacing::equal);

// A tapered element: its tubes a side from the centre out, each ending at
// sectionEnd (the last at the element's half-length) with its radius. Every
// step is a segment end; the segments left over go one by one to the section
// whose segments are longest, each section cut evenly. More sections than
// momUnknowns(basis) raise std::invalid_argument; a length or radius that is
// not positive and finite, or ends that do not grow, error 5.
MomElement momTaperedElement(std::span<const double> sectionEnd, std::span<const double> sectionRadius, double position,
                             int basis, double k);

// The symmetric block of the folded impedance matrix between the unknowns of
// test element p and source element q, K x K row by row (K unknowns each):
// the reaction of the even current pairs on each other. For p == q the
// distance is the radius; two distinct elements at the same position raise
// error 11. A tapered element's own block is the one at its tip tube's radius
// plus the thin-wire kernel's local change with the radius, segment by
// segment: each tube's charge at its own radius, the block symmetric, and
// the current continuous over a step with nothing left over there.
void momPairBlock(const MomElement& p, const MomElement& q, bool self, double k, Complex* block);

// Adds coefficient times the reaction of test element p with a copy of source
// element q's currents on a parallel axis at this distance from p's, the copy
// spanning q's y: an image in the ground, or an element of another stacked
// array. A distance that is not positive and finite raises error 11.
void momAddCopyBlock(const MomElement& p, const MomElement& q, double distance, Complex coefficient, double k,
                     Complex* block);

// Every basis function of test element p against every one of source
// element q, unfolded: N x N row by row (p's basis i, q's basis j, 1 .. N),
// q's axis parallel to p's at distance rho (the radius for p itself or an
// element collinear with it) and its centre q.along - p.along further along
// it; both of one basis count. Symmetric in p and q. A rho that is not
// positive and finite raises error 11.
void momBasisReactions(const MomElement& p, const MomElement& q, double rho, double k, Complex* reactions);

// The same for a tapered element with itself: at its tip tube's radius with
// each tube's own (momPairBlock).
void momTaperedBasisReactions(const MomElement& p, double k, Complex* reactions);

// momPairBlock(p, q, self) and momAddCopyBlock(p, q, distance, coefficient)
// in one, equal to them to rounding: the copy adds its reaction terms alone
// to the block's work, not a second block's. Raises what either raises.
void momPairBlockWithCopy(const MomElement& p, const MomElement& q, bool self, double distance, Complex coefficient,
                          double k, Complex* block);

// A flat ground below horizontal elements, `height` under their axes, with its
// complex relative permittivity eps_r - j sigma / (omega eps0) at the
// frequency; perfect, the image of each current is the current reversed at
// twice the height below.
struct MomGround {
  bool perfect = true;
  double height = 0;
  Complex permittivity{1, 0};
};

// Conductivity in S/m; a height, conductivity or permittivity out of range
// (height not positive, conductivity below 0, permittivity below 1) raises
// error 5.
MomGround momGround(bool perfect, double height, double conductivity, double permittivity, double frequencyMhz);

// The Fresnel reflection coefficients of a plane wave arriving at the
// elevation whose sine is given: for horizontal polarisation (E parallel to
// the ground; -1 on perfect ground) and for vertical polarisation (E in the
// plane of incidence, the coefficient of the magnetic field; 1 on perfect
// ground).
Complex momReflectionHorizontal(const MomGround& ground, double sinElevation);
Complex momReflectionVertical(const MomGround& ground, double sinElevation);

// The coefficient of the reaction of element p with the image of element q
// (a copy of q's own current at 2 h below it): -1 on perfect ground. On real
// ground, the reflection-coefficient approximation of NEC-2 (GN 0): the image
// field scaled by the Fresnel coefficient of the ray from each image point to
// each point of p, horizontal polarisation for the field across the plane of
// incidence and vertical for the part in it; one coefficient for the pair,
// their mean over the two elements (four Gauss points on each) weighted by a
// half-wave current on each and the inverse distance of the ray.
Complex momImageCoefficient(const MomGround& ground, const MomElement& p, const MomElement& q);
// The same for elements at their own heights above the ground (the image of q
// heightP + heightQ below p), each centred at its `along`.
Complex momImageCoefficient(const MomGround& ground, const MomElement& p, const MomElement& q, double heightP,
                            double heightQ);

// A complex symmetric system of this size (row by row) solved for the
// right-hand side x. A singular matrix raises error 11.
std::vector<Complex> momSolveSymmetric(std::vector<Complex> matrix, std::vector<Complex> x);

// The feed impedance of a lone element of this half-length and radius, as
// the method analyses a driven element (equal segments, no end correction).
Complex momLoneElementImpedance(double halfLength, double radius, int basis, double k);

// The centre current a lone element of this half-length and radius carries
// in a plane wave of 1 V/m along it, arriving broadside with phase 0 at the
// element, as the method analyses a parasitic element (segments shortening
// towards the ends, no end correction).
Complex momLoneElementInducedCurrent(double halfLength, double radius, int basis, double k);

// The folded matrix of n elements from its blocks, solved for 1 V on the
// centre of element 2; the unknowns of element e are (e - 1) K .. e K - 1,
// the last of them its centre. A singular matrix raises error 11.
class MomSystem {
 public:
  MomSystem(int elementCount, int basis);
  int elementCount() const { return n_; }
  int unknownsPerElement() const { return k_; }
  Complex* block(int p, int q) { return &blocks_[static_cast<std::size_t>(blockIndex(p, q)) * k_ * k_]; }
  const Complex* block(int p, int q) const { return &blocks_[static_cast<std::size_t>(blockIndex(p, q)) * k_ * k_]; }
  // Solves for 1 V on the centre of the driven element; the result is the
  // current of every unknown.
  std::vector<Complex> solve(int driven = 2) const;
  // The same for any excitation: the tested incident field of each unknown.
  std::vector<Complex> solveFor(std::vector<Complex> x) const;

 private:
  int blockIndex(int p, int q) const;  // p <= q
  std::vector<Complex> assemble() const;
  int n_;
  int k_;
  std::vector<Complex> blocks_;
};

class MomField;

// Over ground: the elevation pattern in the vertical plane through the boom.
struct MomElevationFigures {
  double takeOffDeg = 0;               // the forward lobe's peak, 0 to 90
  double gain = 0;                     // forward, at the take-off angle or the elevation asked (a ratio)
  double backwardGain = 0;             // backward at the same elevation
  std::optional<double> beamwidthDeg;  // between the half-power points round the take-off angle
};

// The elevation figures; gain and backwardGain at elevationDeg when given;
// the beamwidth only when asked for.
MomElevationFigures momElevationFigures(const MomField& field, std::optional<double> elevationDeg = std::nullopt,
                                        bool beamwidth = true);

// Feed impedance, gain, F/B and the centre currents from the solved currents.
// Over ground the gain and F/B are taken at the take-off angle (or at
// elevationDeg), whose elevation the analysis carries.
Analysis momResults(const std::vector<MomElement>& elements, const std::vector<Complex>& currents, double k,
                    const std::optional<MomGround>& ground = std::nullopt,
                    std::optional<double> elevationDeg = std::nullopt);

// The far field of the solved currents, as a power gain (a ratio) over an
// isotropic radiator, from the input power of the 1 V feed.
class MomField {
 public:
  // Over ground when one is given: the field of the elements and of their
  // images, reflected with the Fresnel coefficients.
  MomField(const std::vector<MomElement>& elements, const std::vector<Complex>& currents, double k,
           const std::optional<MomGround>& ground = std::nullopt);
  // The field of unfolded currents, N per element in basis order (elements
  // whose currents are not even about their centres: beams side by side),
  // each element at its position, height and along; the gain over the power
  // of feeds whose input conductances sum to inputConductance (1 V each).
  static MomField unfolded(const std::vector<MomElement>& elements, const std::vector<Complex>& currents,
                           double inputConductance, double k, const std::optional<MomGround>& ground = std::nullopt);
  const std::optional<MomGround>& ground() const { return ground_; }
  // Along the boom: forward (+x) or backward.
  double boomGain(bool forward) const;
  // In the E-plane at the angle whose cosine and sine are c and s (s along
  // the elements), or in the H-plane at cosine c.
  double ePlaneGain(double c, double s) const;
  double hPlaneGain(double c) const;
  // Toward the unit vector (ux, uy, uz): x forward along the boom, y along
  // the elements, z up (uz not below 0 over ground); each element phased by its
  // position and height (over ground, its height above the ground's).
  double gainToward(double ux, double uy, double uz) const;
  // In the vertical plane through the boom at elevation angle e from the
  // forward horizon (past 90 towards the back), by its cosine and sine.
  double elevationGain(double c, double s) const;
  double waveNumber() const { return k_; }
  // The length over which the waves of the elevation pattern spread: the
  // boom and the height (to the images' plane) together.
  double reach() const { return reach_; }

 private:
  MomField() = default;
  void finish(const std::vector<MomElement>& elements);
  // Over ground with elements at several heights: each its own image.
  double gainTowardEachImage(double ux, double uy, double uz) const;
  double elevationGainEachImage(double c, double s) const;
  // Each unknown's bases by their halves: a sinusoidal current rising from 0
  // at ky0 to 1 at ky1 (k times the positions), with its kd's cos and sin.
  struct Half {
    double ky0, ky1, cosKd, sinKd;
  };
  struct Radiator {
    double kx;
    double kz;                              // k times the height
    std::vector<std::vector<Half>> halves;  // per unknown
    std::vector<Complex> current;
  };
  // A radiator's currents summed with their bases' factors toward the
  // direction whose cosine with the elements is s.
  static Complex along(const Radiator& r, double s);
  std::vector<Radiator> radiators_;
  double feedConductanceScale_ = 0;  // eta / pi over Re I(feed)
  double k_ = 0;
  double reach_ = 0;
  std::optional<MomGround> ground_;
  bool level_ = true;               // every element in the plane of the first
  std::vector<Complex> broadside_;  // per element, its factor in the plane across the elements
};

}  // namespace lobecad::engine
