/*
 * Gets a design's feed impedance, VSWR and pattern or ground figures from an analysis model or
 * from an nec2c run, in the same struct, so that the two can be compared. The model is asked for
 * one frequency at a time. For NEC-2 a single deck covers the whole list, and the answers are
 * matched to the frequencies asked before their figures are taken. VSWR comes from the same
 * line-match routine on both paths, so a difference in it comes from the impedances.
 */
#include "cli/nec_figures.h"

#include <cmath>

#include "cli/design_checks.h"
#include "cli/nec_options.h"
#include "cli/study_options.h"
#include "engine/line_match.h"
#include "nec/nec_output.h"

namespace lobecad::cli {

MethodFigures modelFigures(const LoadedDesign& d, const engine::ModelOptions& model, double frequencyMhz, double z0) {
  const int n = d.design.elementCount;
  return guardNumeric(whereAt(d, frequencyMhz), [&] {
    MethodFigures m;
    m.frequencyMhz = frequencyMhz;
    const engine::Analysis a = engine::analyseModel(model, d.geometry, n, frequencyMhz);
    m.resistance = a.feedResistance;
    m.reactance = a.feedReactance;
    m.vswr = lineMatch(a.feedResistance, a.feedReactance, z0).vswr;
    if (model.ground.overGround()) {
      m.ground = engine::groundFigures(model, d.geometry, n, frequencyMhz);
    } else {
      m.pattern = engine::patternFigures(*engine::modelFarField(model, d.geometry, n, frequencyMhz));
    }
    return m;
  });
}

NecFigures necFigures(const LoadedDesign& d, const std::vector<double>& frequencies, int segments, double z0,
                      double patternStepDeg, int timeoutSeconds, const engine::GroundOptions& ground) {
  const int count = static_cast<int>(frequencies.size());
  // The deck takes a start, a step and a count, so the list must not be empty and the points
  // between its ends must lie evenly. 14.0, 14.1 and 14.2 give (14.2 - 14.0) / 2 = 0.1; a single
  // frequency gives step 0.
  const double step = count > 1 ? (frequencies.back() - frequencies.front()) / (count - 1) : 0;
  const nec::Deck deck = designDeck(d, {frequencies.front(), step, count}, segments, patternStepDeg, ground);
  NecFigures figures;
  // Elements count from 1 with the reflector first, so index 2 is the driven element.
  figures.drivenSegments = deck.segments[2];
  figures.extendedKernel = deck.extendedKernel;
  try {
    const std::vector<nec::NecFrequencyResult> results =
        nec::readNecOutput(runNec2cShowingProgress(deck.text, timeoutSeconds));
    // Runs to the end of the longer list, so a missing answer and a surplus one are both refused.
    // The match allows one part in 10000, about 0.0014 MHz at 14.2 MHz.
    for (std::size_t k = 0; k < results.size() || k < frequencies.size(); ++k) {
      if (k >= results.size() || k >= frequencies.size() ||
          std::abs(results[k].frequencyMhz - frequencies[k]) > 1e-4 * frequencies[k]) {
        const std::string answered = k < results.size() ? exactNumber(results[k].frequencyMhz) + " MHz" : "nothing";
        const std::string asked = k < frequencies.size() ? exactNumber(frequencies[k]) + " MHz" : "nothing more";
        throw nec::NecError(nec::NecFailure::unreadableRun,
                            "nec2c answered for " + answered + " where the deck asks for " + asked);
      }
      const nec::NecFrequencyResult& r = results[k];
      MethodFigures m;
      m.frequencyMhz = frequencies[k];
      m.resistance = r.feedResistance;
      m.reactance = r.feedReactance;
      if (ground.overGround()) {
        m.ground = nec::necGroundFigures(r, deck.patternPoints, ground.elevationDeg);
        m.ground->frontToBackDb = withoutNoise(m.ground->frontToBackDb);
        figures.points.push_back(m);
        // Over ground the free-space pattern keeps its defaults; readers must look at ground
        // first.
        continue;
      }
      m.pattern = engine::patternFigures(nec::necPattern(r, deck.patternPoints));
      // nec2c prints its gains in hundredths; the ratios taken from them keep
      // that, without the last digits of the subtraction (31.4, not 31.400000000000002).
      m.pattern.frontToBackDb = withoutNoise(m.pattern.frontToBackDb);
      m.pattern.frontToRearDb = withoutNoise(m.pattern.frontToRearDb);
      m.pattern.sideLobeDb = withoutNoise(m.pattern.sideLobeDb);
      figures.points.push_back(m);
    }
  } catch (const nec::NecError& e) {
    raiseNecFailure(d.where, e);
  }
  for (MethodFigures& m : figures.points) {
    m.vswr = guardNumeric("nec2c", [&] { return lineMatch(m.resistance, m.reactance, z0).vswr; });
  }
  return figures;
}

}  // namespace lobecad::cli
