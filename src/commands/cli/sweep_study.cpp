/*
 * Runs a frequency sweep of one design into a SweepStudy and gives its JSON form. runSweepStudy
 * checks the options and frequencies before the analysis starts, then fills the rows in batches,
 * matches them to the centre and adds each row's figures against the line. Those later steps read
 * the rows, so their order matters. When the user stops the sweep the study holds fewer rows than
 * were asked for; it is still returned, and raiseIfStopped turns the stop into an error once the
 * caller has delivered its output.
 */
#include "cli/sweep_study.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/model_options.h"
#include "cli/number_options.h"
#include "cli/progress_line.h"
#include "cli/study_options.h"
#include "cli/user_interrupt.h"
#include "core/number_text.h"
#include "engine/analysis.h"
#include "engine/sweep_analysis.h"
#include "engine/sweep_frequencies.h"

namespace lobecad::cli {

namespace {

// Points analysed at a time: enough to share out over threads, few enough that
// Ctrl-C and the progress line answer at once.
constexpr std::size_t pointsAtATime = 64;

}  // namespace

void addSweepOptions(CLI::App& command, SweepOptions& o) {
  addFrequencyOption(command, "--start", o.start, "The first frequency of the sweep, in MHz")->required();
  addNumberOption(command, "--step", o.step, "The step between points in MHz; 0 or negative allowed")
      ->required()
      ->type_name("MHZ");
  command.add_option("--points", o.points, "The number of points")
      ->check(CLI::Range(1, maxSweepPoints))
      ->type_name("N")
      ->default_str(std::to_string(defaultSweepPoints));
  addFrequencyOption(command, "--centre,--center", o.centre,
                     "A swept frequency as the centre: adds the sweep screen's VSWR against the normalized "
                     "resistance there");
  // This runs only when --z0 is on the line, so a typed --z0 50 can be told from the default 50,
  // and runSweepStudy lets only the typed one override a beam file's impedance. The options are
  // captured by reference and must outlive the parser.
  addLineImpedanceOption(command, o.z0)->each([&o](const std::string&) { o.z0Given = true; });
  addModelOptions(command, o.model);
}

namespace {

// Each frequency as its row's text reads back; the checks use those. A point
// past every number or at 0 MHz or below is a usage error.
std::vector<double> rowFrequencies(const std::vector<double>& frequencies, const SweepOptions& o) {
  std::vector<double> rows;
  rows.reserve(frequencies.size());
  for (double f : frequencies) rows.push_back(engine::frequencyAsText(f));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Overflow is tested on the computed frequency, before the text form is judged. The message
    // counts points from 1 but multiplies the step by k, as the first point is the start itself.
    if (!std::isfinite(frequencies[k]))
      throw CommandError(ExitCode::usage, "--step",
                         "point " + std::to_string(k + 1) + " overflows: " + core::exactNumber(o.start) + " + " +
                             std::to_string(k) + " x " + core::exactNumber(o.step) + " MHz is past every number");
    // Judged on the value read back from the text, so a point whose text comes out as 0 is refused
    // too. With start 144 and step -50 the points are 144, 94, 44 and -6, and point 4 is named.
    if (!(rows[k] > 0))
      throw CommandError(
          ExitCode::usage, "--step",
          "point " + std::to_string(k + 1) + " falls to " + mhzText(rows[k]) + " MHz; frequencies must stay above 0");
  }
  return rows;
}

// The swept point --centre names; a usage error when it names none.
int centreIndex(const std::vector<double>& rows, const SweepOptions& o) {
  const engine::CentrePoint centre = engine::findCentrePoint(rows, o.start, o.step, o.centre);
  // Needs at least one row, which the lower limit of --points provides. With a negative step the
  // range reads from high to low, in the order swept.
  const std::string range = mhzText(rows.front()) + " to " + mhzText(rows.back());
  if (centre.found == engine::CentrePoint::Found::outOfRange)
    throw CommandError(ExitCode::usage, "--centre",
                       mhzText(o.centre) + " MHz lies outside the sweep, " + range + " MHz");
  if (centre.found == engine::CentrePoint::Found::betweenPoints)
    throw CommandError(ExitCode::usage, "--centre",
                       mhzText(o.centre) + " MHz is between the swept points of " + range + " MHz");
  return centre.index;
}

// The rows, a few points at a time, until the sweep is done or the user stops it.
void analysePoints(const LoadedDesign& d, const SweepOptions& o, const std::vector<double>& frequencies,
                   const std::vector<double>& rows, SweepStudy& study) {
  const InterruptScope interruptScope;
  ProgressLine progress(o.points >= 200);
  const int n = d.design.elementCount;
  // With 150 points the batches are 0 to 63, 64 to 127 and 128 to 149. A stop is looked at only
  // between batches, so a stopped study holds whole batches and at least 64 rows.
  for (std::size_t first = 0; first < frequencies.size() && !study.stopped; first += pointsAtATime) {
    const std::size_t last = std::min(frequencies.size(), first + pointsAtATime);
    const std::vector<double> some(frequencies.begin() + static_cast<std::ptrdiff_t>(first),
                                   frequencies.begin() + static_cast<std::ptrdiff_t>(last));
    // The computed frequencies are analysed, while the read-back values in rows only name the
    // point in messages.
    const std::vector<engine::SweepPoint> points = engine::analyseModelSweep(o.model, d.geometry, n, some);
    for (std::size_t k = first; k < last; ++k) {
      const engine::SweepPoint& point = points[k - first];
      const std::string where = whereAt(d, rows[k]);
      study.rows.push_back(guardNumeric(where, [&] {
        // A point's failure arrives as a stored exception and is rethrown inside guardNumeric,
        // where the message can name its frequency. The first failing point in sweep order ends
        // the whole sweep, and no partial study is returned.
        if (point.failure) std::rethrow_exception(point.failure);
        return engine::resultRow(point.analysis, point.frequencyMhz);
      }));
    }
    progress.update("sweep point " + std::to_string(last) + " of " + std::to_string(o.points));
    // A request that comes during the last batch is ignored, because every point is already done
    // and the study is complete.
    study.stopped = InterruptScope::requested().load() && last < frequencies.size();
  }
}

// Every row's matched impedance and VSWR against the normalized resistance
// at the centre, when the rows reach it; no centre otherwise.
void matchToCentre(const LoadedDesign& d, SweepStudy& study) {
  // The index is negative when no centre was asked for, and past the rows when the user stopped
  // first: a centre at index 100 is lost if the sweep stops after 64 rows. Both end as -1 with no
  // reference, and callers test the reference to see whether the normalized figures exist.
  if (study.referenceIndex < 0 || study.referenceIndex >= static_cast<int>(study.rows.size())) {
    study.referenceIndex = -1;
    return;
  }
  // A reference into the rows, which holds because the loop below changes rows in place and adds
  // none.
  const engine::AnalysisResult& referenceRow = study.rows[static_cast<std::size_t>(study.referenceIndex)];
  study.reference = guardNumeric(d.where, [&] { return engine::vswrReference(referenceRow); });
  for (std::size_t k = 0; k < study.rows.size(); ++k) {
    engine::AnalysisResult& row = study.rows[k];
    const std::string where = whereAt(d, row.frequency, "VSWR");
    const engine::MatchedImpedance m = guardNumeric(where, [&] {
      return engine::matchedImpedance(*study.reference, row, static_cast<int>(k) == study.referenceIndex);
    });
    row.matchedResistance = m.resistance;
    row.matchedReactance = m.reactance;
    row.vswr = m.vswr;
  }
}

}  // namespace

SweepStudy runSweepStudy(const LoadedDesign& d, const SweepOptions& o) {
  checkModelOptions(o.model);
  SweepStudy study;
  // A beam file names its line; --z0 says otherwise.
  study.z0 = !o.z0Given && d.beam ? d.beam->feed.impedanceOhm : o.z0;
  study.model = o.model.model;
  if (o.model.ground.overGround()) study.ground = groundTitle(o.model);
  const std::vector<double> frequencies = engine::sweepFrequencies(o.start, o.step, o.points);
  const std::vector<double> rows = rowFrequencies(frequencies, o);
  // Zero can stand for no centre because the option refuses a typed 0. The centre is looked up
  // before the analysis, so a wrong one costs no computing.
  if (o.centre != 0) study.referenceIndex = centreIndex(rows, o);
  checkDesignFrequencies(d, frequencies, o.model.model == engine::AnalysisModel::emf);
  checkTubeBasis(d, o.model);
  analysePoints(d, o, frequencies, rows, study);
  matchToCentre(d, study);
  // One entry is added per row, in the same order, so line[k] belongs to rows[k] even after a
  // stop. The JSON and the tables rely on that pairing.
  for (const engine::AnalysisResult& row : study.rows) {
    const std::string where = whereAt(d, row.frequency, "VSWR");
    study.line.push_back(
        guardNumeric(where, [&] { return lineMatch(row.feedResistance, row.feedReactance, study.z0); }));
  }
  return study;
}

Json sweepJson(const SweepStudy& study, const SweepOptions& options) {
  Json json;
  addModelJson(json, options.model);
  // The points here are the number asked for, while the top-level points array holds those
  // analysed and is shorter after a stop.
  json["sweep"] = Json{{"start_mhz", options.start}, {"step_mhz", options.step}, {"points", options.points}};
  json["z0_ohm"] = study.z0;
  if (study.reference) {
    json["centre"] = Json{{"frequency_mhz", study.reference->frequency},
                          {"point", study.referenceIndex + 1},
                          {"normalized_resistance_ohm", study.reference->normalizedResistance},
                          {"shunt_reactance_ohm", study.reference->shuntReactance}};
  } else {
    // Null covers both a sweep without a centre and one stopped before reaching it; the stopped
    // key helps tell them apart.
    json["centre"] = nullptr;
  }
  json["stopped"] = study.stopped;
  Json points = Json::array();
  for (std::size_t k = 0; k < study.rows.size(); ++k) {
    const engine::AnalysisResult& r = study.rows[k];
    Json point{{"frequency_mhz", r.frequency},
               {"gain_dbi", r.forwardGainDbi},
               {"front_to_back_db", r.frontToBackDb},
               {"impedance_ohm", impedanceJson(r.feedResistance, r.feedReactance)},
               {"impedance_text", r.impedanceText},
               {"vswr", study.line[k].vswr},
               {"return_loss_db", study.line[k].returnLossDb}};
    // The same test as for the centre object, so these two keys are in every point or in none.
    if (study.reference) {
      point["matched_impedance_ohm"] = impedanceJson(r.matchedResistance, r.matchedReactance);
      point["vswr_normalized"] = r.vswr;
    }
    points.push_back(point);
  }
  json["points"] = points;
  return json;
}

void raiseIfStopped(const SweepStudy& study, const SweepOptions& options) {
  // A complete sweep returns quietly. Output still to be written must go out before this call,
  // since the throw skips what follows it.
  if (study.stopped)
    throw CommandError(ExitCode::stopped, "sweep",
                       "stopped by the user after " + std::to_string(study.rows.size()) + " of " +
                           std::to_string(options.points) + " points");
}

}  // namespace lobecad::cli
