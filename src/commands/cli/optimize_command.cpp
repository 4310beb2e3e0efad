#include "cli/optimize_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <stdexcept>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/nec_figures.h"
#include "cli/nec_options.h"
#include "cli/number_options.h"
#include "cli/progress_line.h"
#include "cli/study_options.h"
#include "cli/study_text.h"
#include "cli/table_output.h"
#include "cli/user_interrupt.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/picture.h"
#include "core/printer_line.h"
#include "core/text_number.h"
#include "engine/worker_pool.h"
#include "formats/design_file.h"
#include "nec/nec_run.h"
#include "optimize/design_optimizer.h"

namespace lobecad::cli {

namespace {

constexpr const char* where = "optimize";
constexpr double swrMargin = 0.005;

struct OptimizeOptions {
  std::string design;
  std::string band;
  int points = 5;
  double z0 = 50;
  std::string goal = "gain=1,fb=0.3,swr=1";
  double swrMax = 1.5;
  double frontToBackMax = 25;
  std::string vary = "all";
  double boundsPercent = 15;
  double minSpacing = 0;  // 0: a hundredth of the band centre's wavelength
  double maxBoom = 0;
  optimize::Method method = optimize::Method::subplex;
  bool global = false;
  int starts = 0;   // 0: three per thread
  int threads = 0;  // 0: every hardware thread
  std::uint64_t seed = 1;
  double maxSeconds = 8;
  long maxEvaluations = 0;
  engine::ModelOptions model;
  bool verify = false;
  int segments = 0;  // --verify's deck; 0 for the default rule
  int timeoutSeconds = nec::Nec2cProgram{}.timeoutSeconds;
  OutputOptions output;
};

[[noreturn]] void usage(const std::string& message) { throw CommandError(ExitCode::usage, where, message); }

using Band = BandRange;

Band parseBand(const std::string& text) { return parseBandRange(text, where); }

void parseGoals(const std::string& text, optimize::Goals& goals) {
  std::string rest = text;
  for (;;) {
    const auto comma = rest.find(',');
    const std::string item = rest.substr(0, comma);
    const auto equals = item.find('=');
    const std::string name = item.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
    if (equals == std::string::npos || !isNumberText(value) || !(numberValue(value) >= 0)) {
      usage("--goal wants NAME=WEIGHT items (gain, fb, swr; weights 0 or more), not \"" + item + "\"");
    }
    const double weight = numberValue(value);
    if (name == "gain") {
      goals.gainWeight = weight;
    } else if (name == "fb") {
      goals.frontToBackWeight = weight;
    } else if (name == "swr") {
      goals.swrWeight = weight;
    } else {
      usage("--goal: unknown goal \"" + name + "\" (gain, fb or swr)");
    }
    if (comma == std::string::npos) break;
    rest = rest.substr(comma + 1);
  }
}

const char* reasonText(optimize::StopReason reason) {
  switch (reason) {
    case optimize::StopReason::converged: return "converged";
    case optimize::StopReason::timeLimit: return "time limit";
    case optimize::StopReason::evaluationLimit: return "evaluation limit";
    case optimize::StopReason::interrupted: return "stopped by the user";
  }
  return "";
}

const char* reasonName(optimize::StopReason reason) {
  switch (reason) {
    case optimize::StopReason::converged: return "converged";
    case optimize::StopReason::timeLimit: return "time_limit";
    case optimize::StopReason::evaluationLimit: return "evaluation_limit";
    case optimize::StopReason::interrupted: return "interrupted";
  }
  return "";
}

struct DimensionChange {
  optimize::Variable variable;
  std::string before;
  std::string after;
};

// What the table reports: the band's edges and centre before and after, the
// figures over all the band's points, and every dimension that changed.
struct Report {
  const LoadedDesign& loaded;
  const OptimizeOptions& options;
  Band band;
  std::vector<double> frequencies;
  optimize::BandFigures edgesBefore, edgesAfter;  // low, centre, high
  optimize::BandFigures bandBefore, bandAfter;
  double objectiveBefore = 0;
  double objectiveAfter = 0;
  std::vector<DimensionChange> changes;
  optimize::Outcome outcome;
  bool kept = false;  // nothing better found: the design as it was
  // --verify: NEC-2 on the start and the result at every band point.
  bool verified = false;
  optimize::BandFigures necBefore, necAfter;
  double necObjectiveBefore = 0;
  double necObjectiveAfter = 0;
  int necDrivenSegments = 0;
  bool necExtendedKernel = false;
  optimize::Goals goals;
  bool confirmed() const { return verified && !kept && necObjectiveAfter > necObjectiveBefore; }
};

std::string pictured(const char* picture, double value) { return core::formatPicture(picture, value); }

// BEFORE and AFTER side by side: the points, then the worst of the band.
void beforeAfterRows(core::PrinterPage& page, const optimize::BandFigures& before, const optimize::BandFigures& after) {
  page.tab(14);
  page.print("BEFORE");
  page.tab(47);
  page.print("AFTER");
  page.endLine();
  page.print("FREQ (MHz)");
  page.tab(14);
  page.print("GAIN (dBi)  F/B (dB)   VSWR");
  page.tab(47);
  page.print("GAIN (dBi)  F/B (dB)   VSWR");
  page.endLine();
  const auto figures = [&](const char* label, double frequency, double gain, double fb, double vswr, int column) {
    if (column == 14) {
      page.print(label ? std::string(label) : pictured("####.###", frequency));
    }
    page.tab(column);
    page.print(pictured("####.##", gain));
    page.tab(column + 11);
    page.print(pictured("####.##", fb));
    page.tab(column + 21);
    page.print(vswrText(vswr));
  };
  for (std::size_t i = 0; i < before.points.size(); ++i) {
    const auto& b = before.points[i];
    const auto& a = after.points[i];
    figures(nullptr, b.frequencyMhz, b.gainDbi, b.frontToBackDb, b.vswr, 14);
    figures(nullptr, a.frequencyMhz, a.gainDbi, a.frontToBackDb, a.vswr, 47);
    page.endLine();
  }
  figures("Worst of band", 0, before.minGainDbi, before.minFrontToBackDb, before.maxVswr, 14);
  figures(nullptr, 0, after.minGainDbi, after.minFrontToBackDb, after.maxVswr, 47);
  page.endLine();
}

// What NEC-2 says of each goal asked for, and its verdict.
void verifyLines(core::PrinterPage& page, const Report& r, const optimize::Goals& goals) {
  const auto line = [&page](const std::string& text) {
    page.print(text);
    page.endLine();
  };
  const optimize::BandFigures& b = r.necBefore;
  const optimize::BandFigures& a = r.necAfter;
  if (goals.gainWeight > 0) {
    line("NEC-2: lowest gain" + pictured("###.##", b.minGainDbi) + " ->" + pictured("###.##", a.minGainDbi) +
         " dBi, " + (a.minGainDbi > b.minGainDbi ? "higher." : "not higher."));
  }
  if (goals.frontToBackWeight > 0) {
    line("NEC-2: lowest F/B" + pictured("###.##", b.minFrontToBackDb) + " ->" + pictured("###.##", a.minFrontToBackDb) +
         " dB, " + (a.minFrontToBackDb > b.minFrontToBackDb ? "higher." : "not higher."));
  }
  if (goals.swrWeight > 0) {
    line("NEC-2: highest VSWR" + vswrText(b.maxVswr) + " ->" + vswrText(a.maxVswr) + ", " +
         (a.maxVswr <= r.options.swrMax ? "within" : "above") + vswrText(r.options.swrMax) + " wanted.");
  }
  if (r.kept) {
    line("NEC-2 has no other design to judge: the start was kept.");
  } else if (r.confirmed()) {
    line("NEC-2 confirms the result is better (objective" + pictured("####.###", r.necObjectiveBefore) + " ->" +
         pictured("####.###", r.necObjectiveAfter) + ").");
  } else {
    line("NEC-2 does not confirm the result is better (objective" + pictured("####.###", r.necObjectiveBefore) +
         " ->" + pictured("####.###", r.necObjectiveAfter) + ").");
  }
}

std::string textForm(const Report& r) {
  core::PrinterPage page;
  page.print(designTitle(r.loaded));
  page.endLine();
  page.print("Band" + core::numberToText(r.band.low) + " to" + core::numberToText(r.band.high) + " MHz, " +
             std::to_string(r.frequencies.size()) + " points, VSWR against" + core::numberToText(r.options.z0) +
             " ohms");
  page.endLine();
  page.print("Model: " + modelDescription(r.options.model));
  page.endLine();
  page.endLine();
  beforeAfterRows(page, r.edgesBefore, r.edgesAfter);
  page.endLine();

  if (r.changes.empty()) {
    page.print("No dimension changed.");
    page.endLine();
  } else {
    page.print("DIMENSION (" + printableText(unitText(r.loaded.design.lengthUnitLabel)) + ")");
    page.tab(20);
    page.print("BEFORE");
    page.tab(34);
    page.print("AFTER");
    page.tab(48);
    page.print("CHANGE");
    page.endLine();
    for (const DimensionChange& c : r.changes) {
      const double before = core::textToNumber(c.before);
      const double after = core::textToNumber(c.after);
      std::string name = optimize::variableName(c.variable);
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      page.print(name);
      page.tab(20);
      page.print(printableText(c.before));
      page.tab(34);
      page.print(printableText(c.after));
      page.tab(46);
      page.print(pictured("####.##", (after - before) / before * 100) + " %");
      page.endLine();
    }
  }
  page.endLine();
  std::string reason = reasonText(r.outcome.reason);
  reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  page.print(reason + " after " + std::to_string(r.outcome.evaluations) + " evaluations in" +
             pictured("####.#", r.outcome.seconds) + " s.");
  page.endLine();
  page.print("Objective" + pictured("####.###", r.objectiveBefore) + " ->" + pictured("####.###", r.objectiveAfter) +
             " (gain, F/B and VSWR folded by their weights).");
  page.endLine();
  if (r.kept) {
    page.print("Nothing better than the design was found in the model: it is written as it was.");
    page.endLine();
  }
  if (r.bandAfter.minGainDbi <= r.bandBefore.minGainDbi) {
    page.print("The band's lowest gain is no better than before.");
    page.endLine();
  }
  if (r.bandAfter.maxVswr > r.options.swrMax) {
    page.print("VSWR target not reached: highest" + vswrText(r.bandAfter.maxVswr) + " against" +
               vswrText(r.options.swrMax) + " wanted.");
    page.endLine();
  }
  if (r.verified) {
    page.endLine();
    page.print("NEC-2 at the band's points (nec2c, " + std::to_string(r.necDrivenSegments) +
               " segments on the driven element" + (r.necExtendedKernel ? ", extended kernel" : "") + "):");
    page.endLine();
    page.endLine();
    beforeAfterRows(page, r.necBefore, r.necAfter);
    page.endLine();
    verifyLines(page, r, r.goals);
  }
  std::string text;
  for (const std::string& line : page.lines()) text += line + "\n";
  return text;
}

std::string csvForm(const Report& r) {
  CsvTable table({"quantity", "frequency_mhz", "element", "before", "after"});
  const auto figureRows = [&](const optimize::BandFigures& before, const optimize::BandFigures& after) {
    for (std::size_t i = 0; i < before.points.size(); ++i) {
      const auto& b = before.points[i];
      const auto& a = after.points[i];
      table.addRow({std::string("gain_dbi"), b.frequencyMhz, std::string(), b.gainDbi, a.gainDbi});
      table.addRow({std::string("front_to_back_db"), b.frequencyMhz, std::string(), b.frontToBackDb, a.frontToBackDb});
      table.addRow({std::string("vswr"), b.frequencyMhz, std::string(), b.vswr, a.vswr});
    }
  };
  figureRows(r.edgesBefore, r.edgesAfter);
  table.addRow({std::string("band_min_gain_dbi"), std::string(), std::string(), r.bandBefore.minGainDbi,
                r.bandAfter.minGainDbi});
  table.addRow({std::string("band_min_front_to_back_db"), std::string(), std::string(), r.bandBefore.minFrontToBackDb,
                r.bandAfter.minFrontToBackDb});
  table.addRow({std::string("band_max_vswr"), std::string(), std::string(), r.bandBefore.maxVswr, r.bandAfter.maxVswr});
  for (const DimensionChange& c : r.changes) {
    const bool length = c.variable.dimension == optimize::Dimension::length;
    table.addRow({std::string(length ? "length" : "spacing"), std::string(), static_cast<long>(c.variable.element),
                  core::textToNumber(c.before), core::textToNumber(c.after)});
  }
  if (r.verified) {
    for (std::size_t i = 0; i < r.necBefore.points.size(); ++i) {
      const auto& b = r.necBefore.points[i];
      const auto& a = r.necAfter.points[i];
      table.addRow({std::string("nec2_gain_dbi"), b.frequencyMhz, std::string(), b.gainDbi, a.gainDbi});
      table.addRow({std::string("nec2_front_to_back_db"), b.frequencyMhz, std::string(), b.frontToBackDb,
                    a.frontToBackDb});
      table.addRow({std::string("nec2_vswr"), b.frequencyMhz, std::string(), b.vswr, a.vswr});
    }
    table.addRow({std::string("nec2_band_min_gain_dbi"), std::string(), std::string(), r.necBefore.minGainDbi,
                  r.necAfter.minGainDbi});
    table.addRow({std::string("nec2_band_min_front_to_back_db"), std::string(), std::string(),
                  r.necBefore.minFrontToBackDb, r.necAfter.minFrontToBackDb});
    table.addRow({std::string("nec2_band_max_vswr"), std::string(), std::string(), r.necBefore.maxVswr,
                  r.necAfter.maxVswr});
    table.addRow({std::string("nec2_objective"), std::string(), std::string(), r.necObjectiveBefore,
                  r.necObjectiveAfter});
  }
  return table.text();
}

Json figuresJson(const optimize::BandFigures& figures) {
  Json points = Json::array();
  for (const auto& p : figures.points) {
    points.push_back(Json{{"frequency_mhz", p.frequencyMhz},
                          {"gain_dbi", p.gainDbi},
                          {"front_to_back_db", p.frontToBackDb},
                          {"impedance_ohm", impedanceJson(p.resistance, p.reactance)},
                          {"vswr", p.vswr}});
  }
  return points;
}

Json worstJson(const optimize::BandFigures& figures) {
  return Json{{"min_gain_dbi", figures.minGainDbi},
              {"min_front_to_back_db", figures.minFrontToBackDb},
              {"max_vswr", figures.maxVswr}};
}

std::string jsonForm(const Report& r) {
  Json document = jsonDocument("optimize");
  document["design"] = designJson(r.loaded);
  addModelJson(document, r.options.model);
  document["output_file"] = r.options.output.target.path;
  document["band"] = Json{{"low_mhz", r.band.low}, {"high_mhz", r.band.high}, {"points", r.frequencies.size()}};
  document["z0_ohm"] = r.options.z0;
  document["before"] = Json{{"edges_and_centre", figuresJson(r.edgesBefore)}, {"band", worstJson(r.bandBefore)},
                            {"objective", r.objectiveBefore}};
  document["after"] = Json{{"edges_and_centre", figuresJson(r.edgesAfter)}, {"band", worstJson(r.bandAfter)},
                           {"objective", r.objectiveAfter}};
  Json changes = Json::array();
  for (const DimensionChange& c : r.changes) {
    const bool length = c.variable.dimension == optimize::Dimension::length;
    changes.push_back(Json{{"element", c.variable.element},
                           {"dimension", length ? "length" : "spacing"},
                           {"before", core::textToNumber(c.before)},
                           {"after", core::textToNumber(c.after)},
                           {"before_text", c.before},
                           {"after_text", c.after},
                           {"unit", unitText(r.loaded.design.lengthUnitLabel)}});
  }
  document["changes"] = changes;
  document["design_kept"] = r.kept;
  document["evaluations"] = r.outcome.evaluations;
  document["seconds"] = r.outcome.seconds;
  document["stop_reason"] = reasonName(r.outcome.reason);
  if (r.verified) {
    document["verify"] = Json{
        {"nec2_segments", Json{{"rule", segmentsRule(r.options.segments)},
                               {"driven_element", r.necDrivenSegments},
                               {"extended_kernel", r.necExtendedKernel}}},
        {"before", Json{{"points", figuresJson(r.necBefore)}, {"band", worstJson(r.necBefore)},
                        {"objective", r.necObjectiveBefore}}},
        {"after", Json{{"points", figuresJson(r.necAfter)}, {"band", worstJson(r.necAfter)},
                       {"objective", r.necObjectiveAfter}}},
        {"confirmed", r.confirmed()}};
  } else {
    document["verify"] = nullptr;
  }
  return jsonText(document);
}

// Short enough for an 80-column terminal with "lobecad: " before it: the
// best design's worst figures over the band; the final table has the rest.
std::string progressText(const optimize::Progress& p) {
  const auto trimmed = [](std::string t) { return t.erase(0, t.find_first_not_of(' ')); };
  return std::to_string(p.evaluations) + " evals, gain " + trimmed(pictured("###.##", p.best.minGainDbi)) +
         " dBi, F/B " + trimmed(pictured("###.##", p.best.minFrontToBackDb)) + " dB, VSWR " +
         trimmed(vswrText(p.best.maxVswr)) + ", " + trimmed(pictured("####.#", p.seconds)) + " s";
}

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
    if (!designText.empty() && designText.back() != '\n') streams.err << "\n";
    throw;
  }
}

void run(const OptimizeOptions& o, Streams& streams) {
  checkModelOptions(o.model);
  if (o.segments != 0 && !o.verify) usage("--segments goes with --verify");
  if (o.output.target.toStandardOutput()) usage("-o wants a file: standard output carries the table");
  checkOutputTarget(o.output.target);
  const Band band = parseBand(o.band);
  const LoadedDesign loaded = loadDesign(o.design, streams.in);
  const engine::AntennaDesign& design = loaded.design;

  std::vector<optimize::Variable> variables;
  try {
    variables = optimize::selectVariables(o.vary, design, o.boundsPercent / 100);
  } catch (const std::invalid_argument& e) {
    usage(std::string("--vary: ") + e.what());
  }

  optimize::Settings settings;
  settings.model = o.model;
  settings.frequencies = optimize::bandFrequencies(band.low, band.high, o.points);
  for (double& f : settings.frequencies) f = withoutNoise(f);
  settings.goals.z0 = o.z0;
  // A little inside the target, so that the design keeps it once its
  // dimensions are written with the table's four decimals.
  settings.goals.swrMax = o.swrMax - swrMargin;
  settings.goals.frontToBackMax = o.frontToBackMax;
  parseGoals(o.goal, settings.goals);
  const double metresPerUnit = engine::positionInMetres(design.unitSystem, 1);
  settings.limits.minSpacing = o.minSpacing > 0 ? o.minSpacing : 298.73729 / ((band.low + band.high) / 2) / 100 / metresPerUnit;
  settings.limits.maxBoom = o.maxBoom;
  settings.method = o.method;
  settings.global = o.global;
  settings.threads = o.threads > 0 ? o.threads : engine::hardwareThreads();
  // More starts than threads, so that no core idles while the last ones run.
  settings.starts = o.starts > 0 ? o.starts : 3 * settings.threads;
  settings.seed = o.seed;
  settings.maxSeconds = o.maxSeconds;
  settings.maxEvaluations = o.maxEvaluations;

  checkDesignFrequencies(loaded, settings.frequencies, o.model.model == engine::AnalysisModel::emf);
  optimize::Outcome outcome;
  {
    const InterruptScope interrupt;
    ProgressLine line;
    const std::function<void(const optimize::Progress&)> progress =
        line.shown() ? std::function<void(const optimize::Progress&)>(
                           [&line](const optimize::Progress& p) { line.update(progressText(p)); })
                     : nullptr;
    try {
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
  Report r{loaded, o, band, settings.frequencies, {}, {}, {}, {}, 0, 0, {}, outcome, false, false, {}, {}, 0, 0, 0,
           false, settings.goals};
  engine::AntennaDesign best = optimize::designWith(design, variables, outcome.values);
  const std::vector<double> edges = {band.low, (band.low + band.high) / 2, band.high};
  const auto evaluate = [&](const engine::AntennaDesign& d, optimize::BandFigures& atEdges,
                            optimize::BandFigures& overBand) {
    engine::ElementGeometry g;
    engine::convertDesign(d, g);
    engine::ModelContext context(o.model);
    atEdges = optimize::bandFigures(context, g, d.elementCount, edges, o.z0);
    overBand = optimize::bandFigures(context, g, d.elementCount, settings.frequencies, o.z0);
  };
  guardNumeric(loaded.where, [&] {
    evaluate(design, r.edgesBefore, r.bandBefore);
    evaluate(best, r.edgesAfter, r.bandAfter);
  });
  r.objectiveBefore = optimize::objective(r.bandBefore, settings.goals);
  r.objectiveAfter = optimize::objective(r.bandAfter, settings.goals);
  if (r.objectiveAfter <= r.objectiveBefore) {
    best = design;
    r.kept = true;
    r.edgesAfter = r.edgesBefore;
    r.bandAfter = r.bandBefore;
    r.objectiveAfter = r.objectiveBefore;
  }
  for (const optimize::Variable& v : variables) {
    const int column = static_cast<int>(v.dimension);
    const std::string& before = design.cell(column, v.element + 1);
    const std::string& after = best.cell(column, v.element + 1);
    if (core::textToNumber(before) != core::textToNumber(after)) r.changes.push_back({v, before, after});
  }

  if (r.kept) {
    streams.err << "lobecad: optimize: nothing better than the start was found in the model on the goals asked; "
                << printableText(o.output.target.path) << " holds the start's design\n";
  }

  const std::string designText = formats::writeDesignFile(best, core::localCalendarTime(std::time(nullptr)));
  const auto tableText = [&r, &o] {
    switch (o.output.format) {
      case TableFormat::text: return textForm(r);
      case TableFormat::csv: return csvForm(r);
      case TableFormat::json: return jsonForm(r);
    }
    return std::string();
  };
  // The design is written before nec2c runs: a verification that fails leaves it.
  std::string table = tableText();
  writeOrRescue(o.output.target, designText, table, streams);
  // A search the user stopped is not verified either.
  if (o.verify && outcome.reason != optimize::StopReason::interrupted) {
    // NEC-2 judges by the figure the search maximized, with the VSWR wanted as given.
    optimize::Goals goals = settings.goals;
    goals.swrMax = o.swrMax;
    LoadedDesign result = loaded;
    result.design = best;
    engine::convertDesign(best, result.geometry);
    const auto necBand = [&](const LoadedDesign& d) {
      // Over ground the take-off angle wants finer steps of elevation.
      const bool overGround = o.model.ground.overGround();
      const NecFigures nec =
          necFigures(d, settings.frequencies, o.segments, o.z0, overGround ? 0.5 : 5, o.timeoutSeconds, o.model.ground);
      r.necDrivenSegments = nec.drivenSegments;
      r.necExtendedKernel = nec.extendedKernel;
      optimize::BandFigures figures;
      for (const MethodFigures& m : nec.points) {
        optimize::BandPoint p{m.frequencyMhz,
                              m.ground ? m.ground->gainDbi : m.pattern.forwardGainDbi,
                              m.ground ? m.ground->frontToBackDb : m.pattern.frontToBackDb,
                              m.resistance,
                              m.reactance,
                              m.vswr};
        figures.minGainDbi = figures.points.empty() ? p.gainDbi : std::min(figures.minGainDbi, p.gainDbi);
        figures.minFrontToBackDb =
            figures.points.empty() ? p.frontToBackDb : std::min(figures.minFrontToBackDb, p.frontToBackDb);
        figures.maxVswr = figures.points.empty() ? p.vswr : std::max(figures.maxVswr, p.vswr);
        figures.points.push_back(p);
      }
      return figures;
    };
    try {
      r.necBefore = necBand(loaded);
      r.necAfter = r.kept ? r.necBefore : necBand(result);
    } catch (const CommandError& e) {
      if (e.exitCode() != ExitCode::helperMissing) throw;
      throw CommandError(ExitCode::helperMissing, "--verify",
                         std::string(e.what()) + "; " + o.output.target.path + " is written but not verified");
    }
    r.necObjectiveBefore = optimize::objective(r.necBefore, goals);
    r.necObjectiveAfter = optimize::objective(r.necAfter, goals);
    r.verified = true;
    table = tableText();
  }
  streams.out << table;
  if (outcome.reason == optimize::StopReason::interrupted) {
    streams.out.flush();
    const std::string by = InterruptScope::stoppedBy();
    throw CommandError(ExitCode::stopped, where,
                       (by.empty() || by == "Ctrl-C" ? std::string("stopped by the user") : "stopped by " + by) +
                           "; the best design so far is in " + o.output.target.path);
  }
  if (r.verified && !r.confirmed()) {
    streams.out.flush();
    throw CommandError(ExitCode::notConfirmed, "--verify",
                       r.kept ? "the start was kept, so NEC-2 has no better design to confirm"
                              : "NEC-2 does not find the result better than the start on the goals asked");
  }
}

// A length or a time that may be 0 (the option's default) but not below.
CLI::Validator notNegative() {
  return CLI::Validator([](std::string& t) { return numberValue(t) >= 0 ? "" : "must be 0 or more, not " + t; }, "");
}

}  // namespace

void addOptimizeCommand(CLI::App& program, CommandAction& chosen) {
  auto o = std::make_shared<OptimizeOptions>();
  CLI::App* command = program.add_subcommand(
      "optimize",
      "Every length and spacing at once, for the band's lowest gain and F/B and its highest VSWR; writes the "
      "best design as a new .INP file and prints a before/after table");
  command->footer(
      "The figure maximized is gain weight x the band's lowest gain (dBi) + fb weight x its lowest F/B (dB, "
      "counted up to --fb-max) - swr weight x 10 x how far its highest VSWR is above --swr-max. Elements keep "
      "their order along the boom and stay --min-spacing apart. Ctrl-C, SIGTERM or SIGHUP stops and writes the "
      "best design so far (exit code 6). With --seed and no --max-time cut, runs repeat exactly. The search runs "
      "in --model (the method of moments by default); a result the model finds no better than the start is not "
      "written: the output gets the start's design, and standard error says so. --verify: exit code 0 only when "
      "NEC-2 finds the result better, 7 when it does not, 5 without nec2c.");
  addDesignArgument(*command, o->design);
  addBandOptions(*command, o->band, o->points);
  addLineImpedanceOption(*command, o->z0);
  command->add_option("--goal", o->goal, "Weights of the goals, NAME=WEIGHT,...: gain, fb, swr")
      ->type_name("WEIGHTS")
      ->default_str(o->goal);
  addNumberOption(*command, "--swr-max", o->swrMax, "The VSWR wanted across the band")
      ->type_name("RATIO")
      ->default_str("1.5")
      ->check(CLI::Validator([](std::string& t) { return numberValue(t) >= 1 ? "" : "the VSWR is at least 1"; }, ""));
  addNumberOption(*command, "--fb-max", o->frontToBackMax, "F/B beyond this counts for nothing, in dB")
      ->type_name("DB")
      ->default_str("25");
  command->add_option("--vary", o->vary,
                      "What may change: lengths, spacings or all, each optionally :ELEMENTS (reflector, driven, "
                      "directors, 5 or 3-12; 1 is the reflector), comma-separated, as lengths:directors,spacings")
      ->type_name("WHAT")
      ->default_str("all");
  addNumberOption(*command, "--bounds", o->boundsPercent, "How far each dimension may move from its start, in %")
      ->type_name("PERCENT")
      ->default_str("15")
      ->check(CLI::Validator(
          [](std::string& t) { return numberValue(t) > 0 && numberValue(t) < 100 ? "" : "above 0 and below 100"; },
          ""));
  addNumberOption(*command, "--min-spacing", o->minSpacing,
                  "The least distance between neighbouring elements, in the design's length unit (default: a "
                  "hundredth of the wavelength at the band's centre)")
      ->type_name("LENGTH")
      ->check(notNegative());
  addNumberOption(*command, "--max-boom", o->maxBoom,
                  "The longest boom, reflector to last director, in the design's length unit (default: no limit)")
      ->type_name("LENGTH")
      ->check(notNegative());
  command
      ->add_option_function<std::string>(
          "--method",
          [o](std::string name) {
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            o->method = name == "bobyqa" ? optimize::Method::bobyqa : optimize::Method::subplex;
          },
          "The local method: subplex or bobyqa")
      ->check(CLI::IsMember({"subplex", "bobyqa"}, CLI::ignore_case).description(""))
      ->type_name("subplex|bobyqa")
      ->default_str("subplex");
  command->add_flag("--global", o->global,
                    "Several starts spread over the bounds, run on threads, the best kept (default: one local run "
                    "from the design)");
  command->add_option("--starts", o->starts, "Starts of --global (default: three per thread)")
      ->check(CLI::Range(1, 1000))
      ->type_name("N");
  command->add_option("--threads", o->threads, "Threads of --global (default: every core)")
      ->check(CLI::Range(1, 256))
      ->type_name("N");
  command->add_option("--seed", o->seed, "Seed of the starts of --global")
      ->type_name("N")
      ->default_str("1")
      ->check(CLI::Validator(
          [](std::string& t) { return t.find('-') == std::string::npos ? "" : "a whole number 0 or more, not " + t; },
          ""));
  addNumberOption(*command, "--max-time", o->maxSeconds, "Stop after this many seconds, keeping the best (0: none)")
      ->type_name("SECONDS")
      ->default_str("8")
      ->check(notNegative());
  command->add_option("--max-evals", o->maxEvaluations,
                      "Stop after this many evaluations in all, shared by the starts (default: none)")
      ->check(CLI::Range(0L, 1000000000L))
      ->type_name("N");
  addModelOptions(*command, o->model);
  command->add_flag("--verify", o->verify,
                    "Run nec2c on the start and the result at the band's points, print both tables, and exit 0 only "
                    "when NEC-2 finds the result better on the goals (exit code 7 otherwise, 5 without nec2c)");
  addSegmentsOption(*command, o->segments);
  command->get_option("--segments")->description("Segments on every element of --verify's decks, odd (3 to 201); "
                                                 "by default the rule compare follows");
  addNec2cTimeoutOption(*command, o->timeoutSeconds);
  addFormatOption(*command, o->output.format);
  addOutputOptions(*command, o->output.target, "the optimized design (.INP)");
  command->get_option("--output")->required();
  command->callback([o, &chosen] { chosen = [o](Streams& s) { run(*o, s); }; });
}

}  // namespace lobecad::cli
