#pragma once
// The two analysis methods behind one interface. `Emf` is the screens' method
// (one sinusoidal current an element, induced EMF), exact to the bit; `Mom` is a
// Galerkin method of moments with several piecewise-sinusoidal basis functions
// an element, the command line's default. Both raise core::RuntimeError on a
// numeric failure and give the same result types.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/analysis.h"
#include "engine/geometry.h"
#include "engine/pattern.h"
#include "engine/sweep_analysis.h"

namespace lobecad::engine {

enum class AnalysisModel { emf, mom };

// "emf", "mom".
std::string_view modelName(AnalysisModel model);
// Any letter case; nothing for an unknown name.
std::optional<AnalysisModel> modelFromName(std::string_view name);

// The method of moments' basis functions on each element: odd, 1 to
// maxMomBasis; defaultMomBasis unless the options ask for another count.
inline constexpr int maxMomBasis = 15;
// The smallest count that meets NEC-2 (gain within 0.15 dB, F/B within 1 dB,
// R and X within 3 ohms, beamwidths within 1 degree) on every recorded design.
inline constexpr int defaultMomBasis = 7;
bool validMomBasis(int basis);

// The end correction of the method of moments: how much longer than its own
// length (in wavelengths) an element of this radius and half-length (in
// wavelengths) is analysed with this many basis functions, so that alone it
// would behave as NEC-2 finds it: the driven element by its feed reactance, a
// parasitic one by the current a wave induces in it.
double momEndShift(int basis, double radiusInWavelengths, double halfLengthInWavelengths, bool driven);

// The ground under a horizontal beam (the method of moments alone): none,
// perfectly conducting, or real ground of a conductivity and permittivity.
enum class GroundKind { freeSpace, perfect, real };

struct GroundOptions {
  GroundKind kind = GroundKind::freeSpace;
  double heightM = 0;       // the elements' height above the ground
  double conductivity = 0;  // S/m, real ground
  double permittivity = 1;  // relative, real ground
  // Gain and F/B taken at this elevation rather than at the take-off angle.
  std::optional<double> elevationDeg;
  bool overGround() const { return kind != GroundKind::freeSpace; }
};

struct ModelOptions {
  // Free space unless the ground is set.
  ModelOptions(AnalysisModel model = AnalysisModel::mom,
               int basisPerElement = 0)  // NOLINT(google-explicit-constructor)
      : model(model), basisPerElement(basisPerElement) {}
  AnalysisModel model = AnalysisModel::mom;
  // Basis functions on each element for Mom (odd); 0 takes the method's default.
  // Any other count raises std::invalid_argument.
  int basisPerElement = 0;
  // Ground with the induced-EMF model raises std::invalid_argument.
  GroundOptions ground;
};

// Over ground: the elevation pattern's figures of the design analysed at
// frequencyMhz (gain in dBi at the take-off angle or the elevation asked,
// F/B there, the half-power beamwidth in elevation).
struct GroundFigures {
  double takeOffDeg = 0;
  double gainDbi = 0;
  double frontToBackDb = 0;
  std::optional<double> elevationBeamwidthDeg;
};

// The ground figures; std::invalid_argument in free space.
GroundFigures groundFigures(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                            double frequencyMhz);

// Over ground, the gain toward elevation and azimuth (degrees; azimuth from
// the forward direction, elevation from the horizon); std::invalid_argument
// in free space.
class GroundPattern {
 public:
  virtual ~GroundPattern() = default;
  virtual double gain(double elevationDeg, double azimuthDeg) const = 0;  // a ratio
};
std::unique_ptr<GroundPattern> groundFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                              int elementCount, double frequencyMhz);

// Feed impedance, gain, F/B, and each element's current at its centre.
Analysis analyseModel(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                      double frequencyMhz);

// The far field of the design analysed at frequencyMhz, for the pattern.
std::unique_ptr<PatternGains> modelFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                            int elementCount, double frequencyMhz);

// As analyseSweep, in the chosen model.
std::vector<SweepPoint> analyseModelSweep(const ModelOptions& options, const ElementGeometry& geometry,
                                          int elementCount, const std::vector<double>& frequencies,
                                          SweepThreads threads = SweepThreads::automatic);

// The Automatic choice for a sweep in the method of moments, from its work
// (reaction terms, N(N + 1)/2 (basis + 2)^2 a point): whether the points go to
// the threads at all, and whether the sweep also repays starting the threads
// not yet running.
bool momSweepPaysForThreads(int elementCount, int basis, int pointCount);
bool momSweepRepaysThreadStart(int elementCount, int basis, int pointCount);

// Incremental re-analysis in the chosen model: a change to a few elements
// recomputes only what they touch. Not shared between threads.
class ModelContext {
 public:
  explicit ModelContext(ModelOptions options);
  ~ModelContext();
  ModelContext(ModelContext&&) noexcept;
  ModelContext& operator=(ModelContext&&) noexcept;

  const ModelOptions& options() const { return options_; }
  Analysis analyse(const ElementGeometry& geometry, int elementCount, double frequencyMhz);

 private:
  struct State;
  ModelOptions options_;
  std::unique_ptr<State> state_;
};

}  // namespace lobecad::engine
