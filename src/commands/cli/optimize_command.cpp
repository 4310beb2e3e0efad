/*
 * Searches for better element lengths and spacings over a band, writes the resulting design to a
 * file and prints a before/after table. Options and output are checked before the search, since it
 * can be long. The result is then evaluated again from the texts that will be written, and the
 * start's design is kept if that shows no gain. The file is written before the optional NEC-2 run,
 * and the table is printed last. One report object collects the figures of all the stages, and an
 * interrupted search or an unconfirmed result ends in an error after the table is out.
 */
#include "cli/optimize_command.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/nec_figures.h"
#include "cli/optimize_options.h"
#include "cli/optimize_report.h"
#include "cli/progress_line.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "cli/user_interrupt.h"
#include "core/calendar.h"
#include "formats/design_file.h"
#include "optimize/design_choice.h"
#include "optimize/design_optimizer.h"
#include "optimize/robust_objective.h"

namespace lobecad::cli {

namespace {

constexpr const char* where = "optimize";

[[noreturn]] void usage(const std::string& message) { throw CommandError(ExitCode::usage, where, message); }

// The design is the work of the whole run: when its file cannot be written
// (the folder gone, the disk full, another run first at the name), the table
// and the file's text go to standard error with the reason, to be saved by hand.
void writeOrRescue(const OutputTarget& target, const std::string& designText, const std::string& table,
                   Streams& streams) {
  try {
    writeOutput(target, designText, streams.out);
  } catch (const CommandError& e) {
    streams.err << table << "lobecad: " << printableText(target.path)
                << ": the optimized design could not be written; its file follows, to save by hand:\n"
                << designText;
    // Ends the file's text with a line break, so that the error message that follows starts on its
    // own line.
    if (!designText.empty() && designText.back() != '\n') streams.err << "\n";
    // The failure is passed on after the rescue, so the command still ends with the write's own
    // error.
    throw;
  }
}

// NEC-2's figures of the design at the band's points, in the optimizer's form.
optimize::BandFigures necBand(const LoadedDesign& d, const OptimizeOptions& o, const std::vector<double>& frequencies,
                              OptimizeReport& r) {
  // Over ground the take-off angle wants finer steps of elevation.
  const bool overGround = o.model.ground.overGround();
  // Both steps divide 90, as necFigures requires over ground.
  const NecFigures nec =
      necFigures(d, frequencies, o.segments, o.z0, overGround ? 0.5 : 5, o.timeoutSeconds, o.model.ground);
  // The report has one place for these two, so a second call replaces what the first stored.
  r.necDrivenSegments = nec.drivenSegments;
  r.necExtendedKernel = nec.extendedKernel;
  optimize::BandFigures figures;
  for (const MethodFigures& m : nec.points) {
    // Ground figures, where present, stand in for the free-space pattern, whose fields are then
    // left at their defaults.
    optimize::BandPoint p{m.frequencyMhz,
                          m.ground ? m.ground->gainDbi : m.pattern.forwardGainDbi,
                          m.ground ? m.ground->frontToBackDb : m.pattern.frontToBackDb,
                          m.resistance,
                          m.reactance,
                          m.vswr};
    // The first point sets the extremes, so that the struct's initial values do not take part.
    // Each extreme is taken on its own: the lowest gain may come from one end of the band and the
    // highest VSWR from the other.
    figures.minGainDbi = figures.points.empty() ? p.gainDbi : std::min(figures.minGainDbi, p.gainDbi);
    figures.minFrontToBackDb =
        figures.points.empty() ? p.frontToBackDb : std::min(figures.minFrontToBackDb, p.frontToBackDb);
    figures.maxVswr = figures.points.empty() ? p.vswr : std::max(figures.maxVswr, p.vswr);
    figures.points.push_back(p);
  }
  return figures;
}

void run(const OptimizeOptions& o, Streams& streams) {
  checkModelOptions(o.model);
  if (o.segments != 0 && !o.verify) usage("--segments goes with --verify");
  if (o.output.target.toStandardOutput()) usage("-o wants a file: standard output carries the table");
  const std::string& out = o.output.target.path;
  // The size test keeps end() - 5 inside the string. Letters are lowered before comparing, so
  // BEAM.YAGI is refused as well.
  if (out.size() >= 5 && std::equal(out.end() - 5, out.end(), ".yagi",
                                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
    usage("-o " + out +
          ": optimize writes a .INP design, its elements uniform at their electrical lengths; "
          "lobecad convert makes a .yagi file of it");
  checkOutputTarget(o.output.target);
  const BandRange band = parseBandRange(o.band, where);
  const LoadedDesign loaded = loadDesign(o.design, streams.in);
  const engine::DesignTable& design = loaded.design;

  std::vector<optimize::Variable> variables;
  try {
    // The bounds are typed in percent and passed as a fraction: 10 becomes 0.1.
    variables = optimize::selectVariables(o.vary, design, o.boundsPercent / 100);
  } catch (const std::invalid_argument& e) {
    usage(std::string("--vary: ") + e.what());
  }
  const optimize::Settings settings = optimizeSettings(o, loaded, band);

  checkDesignFrequencies(loaded, settings.frequencies, o.model.model == engine::AnalysisModel::emf);
  optimize::Outcome outcome;
  {
    // Interrupts are taken over for the search alone; the block ends the scope and the progress
    // line before anything is reported. The search watches requested() and returns its best so
    // far, so the code below also runs after a stop.
    const InterruptScope interrupt;
    ProgressLine line;
    const std::function<void(const optimize::Progress&)> progress =
        line.shown() ? std::function<void(const optimize::Progress&)>(
                           [&line](const optimize::Progress& p) { line.update(progressText(p)); })
                     : nullptr;
    try {
      // A numeric failure and an invalid argument are both reported at the design's place, the
      // latter as bad input.
      outcome = guardNumeric(loaded.where, [&] {
        return optimize::optimizeDesign(design, variables, settings, InterruptScope::requested(), progress);
      });
    } catch (const std::invalid_argument& e) {
      throw CommandError(ExitCode::badInput, loaded.where, e.what());
    }
  }

  // Weights near the double range leave no number to compare designs by.
  if (std::isnan(outcome.startObjective) || outcome.startObjective == std::numeric_limits<double>::infinity())
    usage("--goal " + o.goal + ": weights this large overflow the figure maximized");

  // The figures of the design as it is written: its texts read back through
  // the same conversion as the screens'.
  OptimizeReport r{
      loaded, o, band,  settings.frequencies, {},    {}, {}, {}, 0, 0, {}, outcome, false, false, {}, {}, 0,
      0,      0, false, settings.goals,       false, {}, 0,  0};
  const engine::DesignTable result = optimize::designWith(design, variables, outcome.values);
  // The two ends and the middle: 14.0 to 14.35 gives 14.0, 14.175 and 14.35. These points serve
  // the report; the objectives below use the search's own frequencies.
  const std::vector<double> edges = {band.low, (band.low + band.high) / 2, band.high};
  const auto evaluate = [&](const engine::DesignTable& d, optimize::BandFigures& atEdges,
                            optimize::BandFigures& overBand) {
    engine::ElementGeometry g;
    // The geometry is made from the table's texts for the start and the result alike, so both are
    // judged with the rounding their texts carry.
    d.toGeometry(g);
    // One context serves both sets of frequencies for a design.
    engine::ModelContext context(o.model);
    atEdges = optimize::bandFigures(context, g, d.elementCount, edges, o.z0);
    overBand = optimize::bandFigures(context, g, d.elementCount, settings.frequencies, o.z0);
  };
  guardNumeric(loaded.where, [&] {
    evaluate(design, r.edgesBefore, r.bandBefore);
    evaluate(result, r.edgesAfter, r.bandAfter);
  });
  // Computed afresh from the texts rather than taken from the search, whose outcome was reached
  // before the values were put into the table.
  r.objectiveBefore = optimize::objective(r.bandBefore, settings.goals);
  r.objectiveAfter = optimize::objective(r.bandAfter, settings.goals);
  // With --robust the builds of both designs as written judge them, as in the search.
  r.robust = settings.robustness.builds > 0;
  r.robustness = settings.robustness;
  if (r.robust) {
    // One judge with the same settings scores both designs, so that they are compared on equal
    // terms.
    optimize::RobustObjective judge(o.model, settings.robustness, settings.threads);
    const auto robustObjective = [&](const engine::DesignTable& d) {
      engine::ElementGeometry g;
      d.toGeometry(g);
      return judge.evaluate(g, d.elementCount, settings.frequencies, settings.goals).objective;
    };
    guardNumeric(loaded.where, [&] {
      r.robustBefore = robustObjective(design);
      r.robustAfter = robustObjective(result);
    });
  }
  // The choice must rest on the figure the search maximized: with --robust the robust objective,
  // otherwise the plain one. Comparing one kind with the other would keep or reject designs
  // wrongly.
  optimize::DesignChoice choice =
      optimize::chooseDesign(design, result, variables, r.robust ? r.robustBefore : r.objectiveBefore,
                             r.robust ? r.robustAfter : r.objectiveAfter);
  r.kept = choice.kept;
  r.changes = std::move(choice.changes);
  // A reference into choice, which must live to the end of the function; only its list of changes
  // has been moved out.
  const engine::DesignTable& best = choice.design;
  if (r.kept) {
    // The file will hold the start's design, so the after columns must show the start's figures
    // and not those of the result that was turned down.
    r.edgesAfter = r.edgesBefore;
    r.bandAfter = r.bandBefore;
    r.objectiveAfter = r.objectiveBefore;
    r.robustAfter = r.robustBefore;
    streams.err << "lobecad: optimize: nothing better than the start was found in the model on the goals asked; "
                << printableText(o.output.target.path) << " holds the start's design\n";
  }

  const std::string designText = formats::writeDesignFile(best, core::localCalendarTime(std::time(nullptr)));
  // The design is written before nec2c runs: a verification that fails leaves it.
  std::string table = optimizeTable(r, o.output.format);
  // The table goes along for the rescue text. If the write fails, this throws and no verification
  // is run.
  writeOrRescue(o.output.target, designText, table, streams);
  // A search the user stopped is not verified either.
  if (o.verify && outcome.reason != optimize::StopReason::interrupted) {
    // NEC-2 judges by the figure the search maximized, with the VSWR wanted as given.
    optimize::Goals goals = settings.goals;
    goals.swrMax = o.swrMax;
    LoadedDesign written = loaded;
    // The deck is made from both the design and the geometry, so the copy needs both replaced.
    written.design = best;
    best.toGeometry(written.geometry);
    try {
      r.necBefore = necBand(loaded, o, settings.frequencies, r);
      // A kept start is the same design, so the first run's figures are used again instead of
      // running nec2c twice.
      r.necAfter = r.kept ? r.necBefore : necBand(written, o, settings.frequencies, r);
    } catch (const CommandError& e) {
      // Only a missing nec2c is reworded, to say that the file exists all the same; other failures
      // pass through unchanged.
      if (e.exitCode() != ExitCode::helperMissing) throw;
      throw CommandError(ExitCode::helperMissing, "--verify",
                         std::string(e.what()) + "; " + o.output.target.path + " is written but not verified");
    }
    r.necObjectiveBefore = optimize::objective(r.necBefore, goals);
    r.necObjectiveAfter = optimize::objective(r.necAfter, goals);
    r.verified = true;
    // The table made before the write has no NEC-2 figures, so it is built again.
    table = optimizeTable(r, o.output.format);
  }
  streams.out << table;
  if (outcome.reason == optimize::StopReason::interrupted) {
    // Flushed before the throw, so that the table is out ahead of the error message.
    streams.out.flush();
    // Read after the interrupt scope has closed, so stoppedBy must keep its answer beyond the
    // scope's life. An empty name or Ctrl-C reads as "stopped by the user"; another name is given
    // as it is.
    const std::string by = InterruptScope::stoppedBy();
    throw CommandError(ExitCode::stopped, where,
                       (by.empty() || by == "Ctrl-C" ? std::string("stopped by the user") : "stopped by " + by) +
                           "; the best design so far is in " + o.output.target.path);
  }
  // Reached only when the search was not interrupted. Without --verify, verified stays false and
  // the command ends normally.
  if (r.verified && !r.confirmed()) {
    streams.out.flush();
    throw CommandError(ExitCode::notConfirmed, "--verify",
                       r.kept ? "the start was kept, so NEC-2 has no better design to confirm"
                              : "NEC-2 does not find the result better than the start on the goals asked");
  }
}

}  // namespace

void addOptimizeCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "optimize",
      "Every length and spacing at once, for the band's lowest gain and F/B and its highest VSWR; writes the "
      "best design as a new .INP file and prints a before/after table",
      run);
  command.footer(
      "The figure maximized is gain weight x the band's lowest gain (dBi) + fb weight x its lowest F/B (dB, "
      "counted up to --fb-max) - swr weight x 10 x how far its highest VSWR is above --swr-max. Elements keep "
      "their order along the boom and stay --min-spacing apart. Ctrl-C, SIGTERM or SIGHUP stops and writes the "
      "best design so far (exit code 6). With --seed and no --max-time cut, runs repeat exactly. The search runs "
      "in --model (the method of moments by default); a result the model finds no better than the start is not "
      "written: the output gets the start's design, and standard error says so. --verify: exit code 0 only when "
      "NEC-2 finds the result better, 7 when it does not, 5 without nec2c. --robust worst or pN: every trial is judged "
      "by the lowest or the Nth percentile of the objectives of the design and --robust-runs builds of it with "
      "errors drawn as lobecad tolerance draws them (--length, --spacing, --diameter, --distribution, --seed), the "
      "same builds for every trial; NEC-2 judges the designs as drawn.");
  addOptimizeOptions(command, options);
}

}  // namespace lobecad::cli
