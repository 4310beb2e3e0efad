/*
 * Sends each analysis, pattern or sweep either to the induced-EMF code or to the method of
 * moments. For the latter, the options are checked, freshState builds a MomState, update fills its
 * elements and pair blocks, and only then is the system solved for results or for a field.
 * One-shot calls start from an invalid state, which fills everything; ModelContext keeps a state
 * per frequency, so that update refills only what changed.
 */
#include "engine/analysis_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis_context.h"
#include "engine/engine_sites.h"
#include "engine/mom_method.h"
#include "engine/worker_pool.h"

namespace lobecad::engine {

namespace {

void checkCount(int elementCount, const char* who) {
  if (elementCount < 2 || elementCount > maxElements) {
    throw std::out_of_range(std::string(who) + ": element count " + std::to_string(elementCount));
  }
}

// 0 becomes the default of 7; 5 is kept as it is; 4, 17 and negative counts throw, with the count
// asked for in the message.
int basisOf(const ModelOptions& options) {
  const int basis = options.basisPerElement == 0 ? defaultMomBasis : options.basisPerElement;
  if (!validMomBasis(basis)) {
    throw std::invalid_argument("basis functions per element must be odd, 1 to " + std::to_string(maxMomBasis) + ": " +
                                std::to_string(options.basisPerElement));
  }
  return basis;
}

// By bits, so that update keeps a block only for the very same input: 0 and -0 count as a change,
// and a NaN matches an identical NaN.
bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The element as the method analyses it: lengthened by the end correction,
// and cut into equal segments if it is the driven one, into segments that
// shorten towards its ends otherwise.
MomElement analysedElement(const ElementGeometry& g, int e, int basis, double k) {
  const double wavelength = 2 * std::numbers::pi / k;
  const bool driven = e == 2;
  // momEndShift works in wavelengths and gives the change of the whole length, so half of it goes
  // on the half-length. At a wavelength of 2 m, a shift of 0.01 is 0.02 m and adds 0.01 m to each
  // half.
  const double shift = momEndShift(basis, g.radius[e] / wavelength, g.halfLength[e] / wavelength, driven) * wavelength;
  return momElement(g.halfLength[e] + shift / 2, g.radius[e], g.position[e], basis, k,
                    driven ? MomSpacing::equal : MomSpacing::towardsEnds);
}

// One frequency of the method: the elements as analysed, the blocks of their
// pairs, and the geometry they describe.
struct MomState {
  // basis, k and ground are set by freshState before the first update. update does not compare
  // them, so changing one on a filled state would leave blocks made with the old value.
  int basis = 0;
  double k = 0;
  int elementCount = 0;
  bool valid = false;
  ElementGeometry computedFor;
  std::vector<MomElement> elements;
  MomSystem system{2, 1};
  std::optional<MomGround> ground;
  std::optional<double> elevationDeg;

  // Refills what a change from computedFor touches (everything when not valid).
  void update(const ElementGeometry& g, int n) {
    const bool all = !valid || n != elementCount;
    if (all) {
      elementCount = n;
      system = MomSystem(n, basis);
      elements.assign(static_cast<std::size_t>(n), MomElement{});
    }
    std::array<bool, maxElements + 1> self{};
    std::array<bool, maxElements + 1> pair{};
    // Until the last block is filled, the state describes neither the old nor the new geometry. If
    // fillBlock throws, valid stays false and the next update refills everything.
    valid = false;
    for (int e = 1; e <= n; ++e) {
      const bool length = all || !same(computedFor.halfLength[e], g.halfLength[e]);
      const bool radius = all || !same(computedFor.radius[e], g.radius[e]);
      const bool position = all || !same(computedFor.position[e], g.position[e]);
      // The end correction follows the radius, so a radius moves the length too.
      self[e] = length || radius;
      pair[e] = length || radius || position;
      // Elements are stored from 0, the geometry from 1. Changed elements are rebuilt before the
      // first block is filled, because a block reads both of its elements.
      if (pair[e]) elements[static_cast<std::size_t>(e - 1)] = analysedElement(g, e, basis, k);
    }
    // A diagonal block does not depend on where the element stands. With four elements, moving
    // element 2 refills (1,2), (2,3) and (2,4); a new radius for it refills (2,2) too.
    for (int p = 1; p <= n; ++p) {
      if (self[p]) fillBlock(p, p);
      for (int q = p + 1; q <= n; ++q) {
        if (pair[p] || pair[q]) fillBlock(p, q);
      }
    }
    for (int e = 1; e <= n; ++e) {
      computedFor.halfLength[e] = g.halfLength[e];
      computedFor.radius[e] = g.radius[e];
      computedFor.position[e] = g.position[e];
    }
    valid = true;
  }

  // The block of p and q, over ground with the reaction of p with q's image,
  // 2 h below q.
  void fillBlock(int p, int q) {
    const MomElement& test = elements[p - 1];
    const MomElement& source = elements[q - 1];
    if (!ground) {
      momPairBlock(test, source, p == q, k, system.block(p, q));
      return;
    }
    // A tube that reaches the ground would meet its own image.
    if (!(ground->height > std::max(test.radius, source.radius))) {
      // The negated comparison also catches a height equal to the radius and one that is NaN.
      throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGroundClearance);
    }
    const double across = test.position - source.position;
    const double depth = 2 * ground->height;
    // For elements 3 m apart at a height of 2 m, the image lies sqrt(9 + 16) = 5 m away. For an
    // element and its own image the distance is just 2 h.
    momPairBlockWithCopy(test, source, p == q, std::sqrt(across * across + depth * depth),
                         momImageCoefficient(*ground, test, source), k, system.block(p, q));
  }

  Analysis analyse() const { return momResults(elements, system.solve(), k, ground, elevationDeg); }
};

// The ground figures depend on the frequency, so each MomState gets its own; an empty result sends
// fillBlock down the free-space path.
std::optional<MomGround> momGroundOf(const GroundOptions& g, double frequencyMhz) {
  if (!g.overGround()) return std::nullopt;
  return momGround(g.kind == GroundKind::perfect, g.heightM, g.conductivity, g.permittivity, frequencyMhz);
}

MomState freshState(int basis, double frequencyMhz, const GroundOptions& ground = {}) {
  MomState state;
  state.basis = basis;
  state.k = momWaveNumber(frequencyMhz);
  state.ground = momGroundOf(ground, frequencyMhz);
  state.elevationDeg = ground.elevationDeg;
  return state;
}

// The EMF functions are called without any ground, so a ground given with that model would
// otherwise be ignored unnoticed.
void checkGround(const ModelOptions& options) {
  if (options.ground.overGround() && options.model != AnalysisModel::mom) {
    throw std::invalid_argument("ground needs the method of moments");
  }
}

class MomPattern : public PatternGains {
 public:
  explicit MomPattern(MomField field) : field_(std::move(field)) {}
  double gain(PatternPlane plane, double angleDeg) const override {
    const auto [c, s] = cosSinDegrees(angleDeg);
    // The H plane takes only the cosine, so angles of 30 and -30 degrees give the same gain there.
    return plane == PatternPlane::e ? field_.ePlaneGain(c, s) : field_.hPlaneGain(c);
  }

 private:
  MomField field_;
};

// Sweep work in reaction terms. Waking the running threads pays from about
// 12 us of work on one thread (200 terms: two points of two elements with
// seven basis functions, eight points with one). Starting them all in a fresh
// process took 2 to 8 ms on a busy machine: it pays from about 4 ms of work
// (100,000 terms: 20 points of 20 elements, 5.7 ms instead of 15; of 10
// elements, 89,100 terms, it broke even).
constexpr std::int64_t threadedWork = 200;
constexpr std::int64_t threadStartWork = 100000;

// In 64 bits: a sweep of millions of points must not wrap round.
std::int64_t momSweepWork(int elementCount, int basis, int pointCount) {
  return std::int64_t{elementCount} * (elementCount + 1) / 2 * (basis + 2) * (basis + 2) * pointCount;
}

}  // namespace

std::string_view modelName(AnalysisModel model) { return model == AnalysisModel::emf ? "emf" : "mom"; }

std::optional<AnalysisModel> modelFromName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "emf") return AnalysisModel::emf;
  if (lower == "mom") return AnalysisModel::mom;
  return std::nullopt;
}

bool momSweepPaysForThreads(int elementCount, int basis, int pointCount) {
  // A single point cannot be shared out. Two elements with one basis function make 3 x 9 = 27
  // terms a point, so 7 points (189) fall short and 8 (216) qualify.
  return pointCount >= 2 && momSweepWork(elementCount, basis, pointCount) >= threadedWork;
}

bool momSweepRepaysThreadStart(int elementCount, int basis, int pointCount) {
  // Ten elements with 7 basis functions make 4,455 terms a point: 22 points (98,010) do not repay
  // the start, 23 (102,465) do.
  return momSweepPaysForThreads(elementCount, basis, pointCount) &&
         momSweepWork(elementCount, basis, pointCount) >= threadStartWork;
}

bool validMomBasis(int basis) { return basis >= 1 && basis <= maxMomBasis && basis % 2 == 1; }

Analysis analyseModel(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                      double frequencyMhz) {
  checkGround(options);
  if (options.model == AnalysisModel::emf) return analyseDesign(geometry, elementCount, frequencyMhz);
  checkCount(elementCount, "analyseModel");
  MomState state = freshState(basisOf(options), frequencyMhz, options.ground);
  state.update(geometry, elementCount);
  return state.analyse();
}

std::unique_ptr<PatternGains> modelFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                            int elementCount, double frequencyMhz) {
  checkGround(options);
  if (options.model == AnalysisModel::emf) {
    const Analysis analysis = analyseDesign(geometry, elementCount, frequencyMhz);
    return std::make_unique<FarField>(geometry, elementCount, frequencyMhz, analysis);
  }
  // PatternGains takes a plane and one angle, while a pattern over ground needs both elevation and
  // azimuth.
  if (options.ground.overGround()) throw std::invalid_argument("modelFarField: over ground, groundFarField");
  checkCount(elementCount, "modelFarField");
  MomState state = freshState(basisOf(options), frequencyMhz, options.ground);
  state.update(geometry, elementCount);
  return std::make_unique<MomPattern>(MomField(state.elements, state.system.solve(), state.k, state.ground));
}

namespace {

class MomGroundPattern : public GroundPattern {
 public:
  explicit MomGroundPattern(MomField field) : field_(std::move(field)) {}
  double gain(double elevationDeg, double azimuthDeg) const override {
    const auto [ce, se] = cosSinDegrees(elevationDeg);
    const auto [ca, sa] = cosSinDegrees(azimuthDeg);
    // Elevation and azimuth become a unit vector: forward, sideways, up. 30 degrees up and
    // straight ahead is (0.866, 0, 0.5).
    return field_.gainToward(ce * ca, ce * sa, se);
  }
  const MomField& field() const { return field_; }

 private:
  MomField field_;
};

MomGroundPattern groundField(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                             double frequencyMhz) {
  checkGround(options);
  if (!options.ground.overGround()) throw std::invalid_argument("ground figures need a ground");
  checkCount(elementCount, "groundFarField");
  MomState state = freshState(basisOf(options), frequencyMhz, options.ground);
  state.update(geometry, elementCount);
  return MomGroundPattern(MomField(state.elements, state.system.solve(), state.k, state.ground));
}

}  // namespace

GroundFigures groundFigures(const ModelOptions& options, const ElementGeometry& geometry, int elementCount,
                            double frequencyMhz) {
  const MomGroundPattern pattern = groundField(options, geometry, elementCount, frequencyMhz);
  const MomElevationFigures e = momElevationFigures(pattern.field(), options.ground.elevationDeg);
  // Written as negated comparisons so that NaN is stopped along with zero and negative values,
  // before the logarithm and the division.
  if (!(e.gain > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momResult);
  if (!(e.backwardGain > 0)) throw core::RuntimeError(core::errc::divisionByZero, site::momBackwardField);
  GroundFigures f;
  f.takeOffDeg = e.takeOffDeg;
  f.gainDbi = core::checkFinite(10 * std::log10(e.gain), site::momResult);
  f.frontToBackDb = core::checkFinite(10 * std::log10(e.gain / e.backwardGain), site::momResult);
  f.elevationBeamwidthDeg = e.beamwidthDeg;
  return f;
}

std::unique_ptr<GroundPattern> groundFarField(const ModelOptions& options, const ElementGeometry& geometry,
                                              int elementCount, double frequencyMhz) {
  return std::make_unique<MomGroundPattern>(groundField(options, geometry, elementCount, frequencyMhz));
}

std::vector<SweepPoint> analyseModelSweep(const ModelOptions& options, const ElementGeometry& geometry,
                                          int elementCount, const std::vector<double>& frequencies,
                                          SweepThreads threads) {
  checkGround(options);
  if (options.model == AnalysisModel::emf) return analyseSweep(geometry, elementCount, frequencies, threads);
  checkCount(elementCount, "analyseModelSweep");
  const int basis = basisOf(options);
  const int count = static_cast<int>(frequencies.size());
  int threadCount = 1;
  if (threads == SweepThreads::all) {
    threadCount = hardwareThreads();
  } else if (threads == SweepThreads::automatic && momSweepPaysForThreads(elementCount, basis, count)) {
    // Where the work does not repay starting threads, only the workers already running and the
    // calling thread are used, which is one thread if none has been started.
    threadCount = momSweepRepaysThreadStart(elementCount, basis, count) ? hardwareThreads() : startedWorkers() + 1;
  }
  return analysePointsOn(frequencies, threadCount, [&](double frequencyMhz) {
    // Each point builds its own state and only reads the captured values, so points on different
    // threads share nothing that changes here.
    MomState state = freshState(basis, frequencyMhz, options.ground);
    state.update(geometry, elementCount);
    return state.analyse();
  });
}

struct ModelContext::State {
  AnalysisContext emf;
  // Per frequency, the one used longest ago giving way.
  struct Slot {
    std::uint64_t frequencyBits = 0;
    std::uint64_t lastUse = 0;
    MomState mom;
  };
  std::vector<Slot> slots;
  std::uint64_t useCount = 0;
};

ModelContext::ModelContext(ModelOptions options) : options_(options), state_(std::make_unique<State>()) {
  checkGround(options_);
  // Reports a bad basis count at construction instead of at the first analysis; the value itself
  // is worked out again for each new slot.
  if (options_.model == AnalysisModel::mom) (void)basisOf(options_);
}
ModelContext::~ModelContext() = default;
ModelContext::ModelContext(ModelContext&&) noexcept = default;
// A moved-from context has no state left, so analyse must not be called on it until it is assigned
// again.
ModelContext& ModelContext::operator=(ModelContext&&) noexcept = default;

Analysis ModelContext::analyse(const ElementGeometry& geometry, int elementCount, double frequencyMhz) {
  if (options_.model == AnalysisModel::emf) return state_->emf.analyse(geometry, elementCount, frequencyMhz);
  checkCount(elementCount, "ModelContext");
  State& s = *state_;
  const auto bits = std::bit_cast<std::uint64_t>(frequencyMhz);
  ++s.useCount;
  State::Slot* slot = nullptr;
  for (State::Slot& candidate : s.slots) {
    if (candidate.frequencyBits == bits) {
      slot = &candidate;
      break;
    }
  }
  if (!slot) {
    // Going round 33 frequencies in order finds none of them kept, as each new one takes the place
    // of the one needed next.
    if (static_cast<int>(s.slots.size()) < AnalysisContext::frequencyCapacity) {
      slot = &s.slots.emplace_back();
    } else {
      slot = &*std::min_element(s.slots.begin(), s.slots.end(),
                                [](const State::Slot& a, const State::Slot& b) { return a.lastUse < b.lastUse; });
    }
    slot->frequencyBits = bits;
    // A fresh state is not valid, so the update below fills it completely, whatever the slot held
    // before.
    slot->mom = freshState(basisOf(options_), frequencyMhz, options_.ground);
  }
  slot->lastUse = s.useCount;
  slot->mom.update(geometry, elementCount);
  return slot->mom.analyse();
}

}  // namespace lobecad::engine
