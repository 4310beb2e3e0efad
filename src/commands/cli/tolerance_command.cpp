/*
 * Runs the tolerance study from its options to its output. addToleranceCommand binds the options;
 * run() checks them, loads the design, has the optimize library analyse the random builds, and
 * gathers everything in one Report. The text, CSV, JSON and histogram forms all read that Report,
 * so they show the same figures. A study that Ctrl-C cuts short still carries a slot for builds
 * that were not done, so each loop over the builds must consult the done flags. Its output is
 * written first and the exit code for a stop is raised last.
 */
#include "cli/tolerance_command.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/number_options.h"
#include "cli/picture_output.h"
#include "cli/progress_line.h"
#include "cli/study_options.h"
#include "cli/study_text.h"
#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "cli/tolerance_options.h"
#include "cli/user_interrupt.h"
#include "core/picture.h"
#include "draw/tolerance_histogram.h"
#include "engine/worker_pool.h"

namespace lobecad::cli {

namespace {

constexpr const char* where = "tolerance";
// The order is relied on: summarize fills percentile[0..2] from it, and histogramPages reads those
// three as p5, p50 and p95.
constexpr double percents[] = {5, 50, 95};

using optimize::BuildDimension;
using optimize::BuildFigures;

// These initial values are what applies when an option is left out. The default_str texts in
// addToleranceCommand only feed the help, so the two must be changed together.
struct ToleranceOptions {
  std::string design;
  std::string band;
  int points = 5;
  double z0 = 50;
  double frontToBackMax = 25;
  ToleranceTexts errors;
  int runs = 1000;
  std::uint64_t seed = 1;
  int threads = 0;  // 0: every hardware thread
  int top = 3;
  engine::ModelOptions model;
  OutputOptions output;
  std::string picture;
};

[[noreturn]] void usage(const std::string& option, const std::string& message) {
  throw CommandError(ExitCode::usage, option, message);
}

// A number's shortest text to six significant digits: "2", "0.1", "2.54".
std::string shortNumber(double value) {
  // Six significant digits with trailing zeros dropped fit easily in 32 characters, exponent and
  // sign included; snprintf would cut a longer text rather than overrun.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// "1 build", "40 builds".
std::string counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

const char* dimensionName(BuildDimension d) {
  switch (d) {
    case BuildDimension::length: return "length";
    case BuildDimension::position: return "position";
    case BuildDimension::diameter: break;
  }
  return "diameter";
}

struct Summary {
  BuildFigures percentile[3];
  BuildFigures mean;
};

// Sorts the finished builds' figures into one list per goal and takes the statistics of each list
// by itself. The 5 % gain and the 5 % F/B may therefore come from different builds, and a row of
// percentiles is not one real antenna. For gain and F/B the poor end is the 5 % figure, for VSWR
// the 95 % one.
Summary summarize(const optimize::ToleranceOutcome& outcome) {
  std::vector<double> gain, fb, vswr;
  for (std::size_t i = 0; i < outcome.runs.size(); ++i) {
    // runs and done run in parallel; the slot of a build that was not done holds no result and
    // would distort the figures.
    if (!outcome.done[i]) continue;
    gain.push_back(outcome.runs[i].minGainDbi);
    fb.push_back(outcome.runs[i].minFrontToBackDb);
    vswr.push_back(outcome.runs[i].maxVswr);
  }
  Summary s;
  for (int k = 0; k < 3; ++k)
    s.percentile[k] = {optimize::percentile(gain, percents[k]), optimize::percentile(fb, percents[k]),
                       optimize::percentile(vswr, percents[k])};
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    // Without values the mean is NaN rather than a division by zero; run() leaves before this when
    // no build was completed.
    return v.empty() ? std::nan("") : sum / static_cast<double>(v.size());
  };
  s.mean = {mean(gain), mean(fb), mean(vswr)};
  return s;
}

// loaded and options are references, so a Report must not outlive the objects in run() that it was
// made from; the other members are its own copies.
struct Report {
  const LoadedDesign& loaded;
  const ToleranceOptions& options;
  BandRange band;
  optimize::ToleranceSettings settings;
  optimize::ToleranceOutcome outcome;
  Summary summary;
};

// On an all-blank text the search gives npos, and erase(0, npos) leaves an empty string.
std::string trimmed(std::string text) { return text.erase(0, text.find_first_not_of(' ')); }

void line(TextColumns& page, const std::string& text) {
  page.at(1, text);
  page.endLine();
}

// Numbers end at their column, so that their points line up.
void rightAt(TextColumns& page, int lastColumn, const std::string& text) {
  // A five-character number that ends at column 37 starts at 37 - 5 + 1 = 33. A text too long for
  // its place starts at column 1 at the earliest, and page.at then pushes it past whatever the
  // line already holds.
  page.at(std::max(1, lastColumn - static_cast<int>(text.size()) + 1), text);
}

// The design, the band, the model and the builds, and a blank line.
void addHeading(TextColumns& page, const Report& r) {
  line(page, designTitle(r.loaded));
  line(page, "Band " + plainNumber(r.band.low) + " to " + plainNumber(r.band.high) + " MHz, " +
                 counted(r.settings.frequencies.size(), "point") + ", VSWR against " + plainNumber(r.options.z0) +
                 " ohms");
  line(page, "Model: " + modelDescription(r.settings.model));
  line(page, counted(static_cast<std::size_t>(r.outcome.completed), "build") + ", " +
                 errorsText(r.settings.tolerances, r.settings.distribution) + ", seed " +
                 std::to_string(r.settings.seed));
  page.endLine();
}

// Each goal at the design and at the percentiles of the builds, and a blank line.
void addPercentiles(TextColumns& page, const Report& r) {
  rightAt(page, 27, "DESIGN");
  // The three percentile columns end at 37, 47 and 57; row below uses the same positions, so a
  // change must be made in both.
  for (int k = 0; k < 3; ++k) rightAt(page, 37 + 10 * k, shortNumber(percents[k]) + " %");
  page.endLine();
  // The member pointer picks one goal out of each percentile's figures, so one lambda serves the
  // three rows. VSWR has its own number text, whose leading blanks are cut because rightAt counts
  // characters to align the number.
  const auto row = [&](const char* label, double design, double BuildFigures::*goal, bool vswr) {
    const auto number = [&](double v) { return vswr ? trimmed(vswrText(v)) : core::trimmedPicture("####.##", v); };
    page.at(1, label);
    rightAt(page, 27, number(design));
    for (int k = 0; k < 3; ++k) rightAt(page, 37 + 10 * k, number(r.summary.percentile[k].*goal));
    page.endLine();
  };
  row("Lowest gain (dBi)", r.outcome.design.minGainDbi, &BuildFigures::minGainDbi, false);
  row("Lowest F/B (dB)", r.outcome.design.minFrontToBackDb, &BuildFigures::minFrontToBackDb, false);
  row("Highest VSWR", r.outcome.design.maxVswr, &BuildFigures::maxVswr, true);
  page.endLine();
}

// The --top most sensitive dimensions: each goal's change per mm and the goal
// whose spread the dimension's error makes most of.
void addSensitivities(TextColumns& page, const Report& r) {
  // An empty list is taken to mean that the user stopped the study before this step, and the table
  // is replaced by one line.
  if (r.outcome.sensitivities.empty()) {
    line(page, "Stopped before the sensitivities were found.");
    return;
  }
  page.at(1, "MOST SENSITIVE");
  page.at(20, "PER MM:");
  rightAt(page, 37, "GAIN (dB)");
  rightAt(page, 47, "F/B (dB)");
  rightAt(page, 57, "VSWR");
  page.at(61, "SHARE OF A SPREAD");
  page.endLine();
  // The first entries are shown as they come, without sorting here, so the list must arrive with
  // the most sensitive dimension first. Asking for more than there are shows them all.
  const std::size_t shown = std::min(r.outcome.sensitivities.size(), static_cast<std::size_t>(r.options.top));
  for (std::size_t k = 0; k < shown; ++k) {
    const optimize::Sensitivity& s = r.outcome.sensitivities[k];
    std::string name = dimensionName(s.dimension);
    // "length" of element 2 is shown as "Length 2".
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    page.at(1, name + " " + std::to_string(s.element));
    // The sensitivities are per metre, and the table is per millimetre: 12 dB per metre shows as
    // 0.012.
    rightAt(page, 37, core::trimmedPicture("###.####", s.perMetre.minGainDbi / 1000));
    rightAt(page, 47, core::trimmedPicture("###.####", s.perMetre.minFrontToBackDb / 1000));
    rightAt(page, 57, core::trimmedPicture("###.####", s.perMetre.maxVswr / 1000));
    // The exact comparison relies on largestShare being equal to one of the three shares bit for
    // bit. On a tie gain is named before F/B, and F/B before VSWR.
    const char* goal = s.largestShare == s.share.minGainDbi         ? "gain"
                       : s.largestShare == s.share.minFrontToBackDb ? "F/B"
                                                                    : "VSWR";
    // A share is a fraction: 0.42 prints as 42 ending at column 64, with "% of gain" from column
    // 66.
    rightAt(page, 64, core::trimmedPicture("###", s.largestShare * 100));
    page.at(66, std::string("% of ") + goal);
    page.endLine();
  }
}

std::string textForm(const Report& r) {
  TextColumns page;
  addHeading(page, r);
  addPercentiles(page, r);
  addSensitivities(page, r);
  // The lines above already hold the figures of the builds done; this note tells a reader of a
  // saved file that they cover fewer builds than were asked for.
  if (r.outcome.stopped) {
    page.endLine();
    line(page, "Stopped by the user after " + std::to_string(r.outcome.completed) + " of " +
                   std::to_string(r.settings.runs) + " builds.");
  }
  return page.text();
}

// Puts two kinds of rows under one header. The design, percentile and mean rows leave element and
// dimension empty; the sensitivity rows fill them and reuse the three goal columns for changes or
// shares. All the sensitivities are listed, whatever --top says.
std::string csvForm(const Report& r) {
  CsvTable table({"quantity", "element", "dimension", "min_gain_dbi", "min_front_to_back_db", "max_vswr"});
  const auto figures = [&](const std::string& name, const BuildFigures& f) {
    table.addRow({name, std::string(), std::string(), f.minGainDbi, f.minFrontToBackDb, f.maxVswr});
  };
  figures("design", {r.outcome.design.minGainDbi, r.outcome.design.minFrontToBackDb, r.outcome.design.maxVswr});
  // Names the rows percentile_5, percentile_50 and percentile_95.
  for (int k = 0; k < 3; ++k) figures("percentile_" + shortNumber(percents[k]), r.summary.percentile[k]);
  figures("mean", r.summary.mean);
  for (const optimize::Sensitivity& s : r.outcome.sensitivities)
    table.addRow({std::string("change_per_mm"), static_cast<long>(s.element), std::string(dimensionName(s.dimension)),
                  s.perMetre.minGainDbi / 1000, s.perMetre.minFrontToBackDb / 1000, s.perMetre.maxVswr / 1000});
  // A second pass keeps the shares together after all the changes. They stay fractions of 1 here,
  // while the text table shows percent.
  for (const optimize::Sensitivity& s : r.outcome.sensitivities)
    table.addRow({std::string("share_of_spread"), static_cast<long>(s.element), std::string(dimensionName(s.dimension)),
                  s.share.minGainDbi, s.share.minFrontToBackDb, s.share.maxVswr});
  return table.text();
}

// One place for the three goal names, so that the design, percentiles, mean, sensitivities and
// builds carry the same keys, which also match the CSV headings.
Json figuresJson(const BuildFigures& f) {
  return Json{{"min_gain_dbi", f.minGainDbi}, {"min_front_to_back_db", f.minFrontToBackDb}, {"max_vswr", f.maxVswr}};
}

std::string jsonForm(const Report& r) {
  Json document = jsonDocument("tolerance");
  document["design"] = designJson(r.loaded);
  addModelJson(document, r.settings.model);
  document["band"] =
      Json{{"low_mhz", r.band.low}, {"high_mhz", r.band.high}, {"points", r.settings.frequencies.size()}};
  document["z0_ohm"] = r.options.z0;
  document["fb_max_db"] = r.options.frontToBackMax;
  document["distribution"] = distributionName(r.settings.distribution);
  // The tolerances are held in metres and given in millimetres: 0.002 becomes 2.
  document["tolerances_mm"] = Json{{"length", r.settings.tolerances.length * 1000},
                                   {"position", r.settings.tolerances.position * 1000},
                                   {"diameter", r.settings.tolerances.diameter * 1000}};
  document["seed"] = r.settings.seed;
  document["runs"] = r.settings.runs;
  document["completed_runs"] = r.outcome.completed;
  document["stopped"] = r.outcome.stopped;
  document["design_figures"] =
      figuresJson({r.outcome.design.minGainDbi, r.outcome.design.minFrontToBackDb, r.outcome.design.maxVswr});
  Json percentiles = Json::array();
  for (int k = 0; k < 3; ++k) {
    Json p = figuresJson(r.summary.percentile[k]);
    p["percent"] = percents[k];
    percentiles.push_back(p);
  }
  document["percentiles"] = percentiles;
  document["mean"] = figuresJson(r.summary.mean);
  Json sensitivities = Json::array();
  for (const optimize::Sensitivity& s : r.outcome.sensitivities) {
    // step is in metres and the changes are per metre, so the first is multiplied by 1000 and the
    // second divided by it.
    sensitivities.push_back(Json{
        {"element", s.element},
        {"dimension", dimensionName(s.dimension)},
        {"step_mm", s.step * 1000},
        {"change_per_mm",
         figuresJson({s.perMetre.minGainDbi / 1000, s.perMetre.minFrontToBackDb / 1000, s.perMetre.maxVswr / 1000})},
        {"share_of_spread", figuresJson(s.share)}});
  }
  document["sensitivities"] = sensitivities;
  Json builds = Json::array();
  for (std::size_t i = 0; i < r.outcome.runs.size(); ++i) {
    if (!r.outcome.done[i]) continue;
    // The number is the build's 0-based place among all those planned, not a count of those
    // listed. If builds 0 and 2 were done and 1 was not, the list reads 0, 2.
    Json b = Json{{"run", i}};
    // update merges the figures into the same object, after "run".
    b.update(figuresJson(r.outcome.runs[i]));
    builds.push_back(b);
  }
  document["builds"] = builds;
  return jsonText(document);
}

std::vector<draw::Page> histogramPages(const Report& r) {
  draw::ToleranceHistogramData data;
  data.title = (r.loaded.fileName.empty() ? "Build tolerance" : r.loaded.fileName + ": build tolerance") + ", " +
               (r.options.model.model == engine::AnalysisModel::emf ? "induced EMF" : "method of moments");
  data.subtitle = counted(static_cast<std::size_t>(r.outcome.completed), "build") + ", " +
                  errorsText(r.settings.tolerances, r.settings.distribution) + "; " + mhzText(r.band.low) + " to " +
                  mhzText(r.band.high) + " MHz";
  // Makes one histogram from one goal: the values of the finished builds, with the design's figure
  // and the three percentiles as marks. The percentiles come from the summary and are not worked
  // out again, so the picture agrees with the table.
  const auto panel = [&](const std::string& label, double BuildFigures::*goal, double design) {
    draw::HistogramPanel p;
    p.label = label;
    for (std::size_t i = 0; i < r.outcome.runs.size(); ++i)
      if (r.outcome.done[i]) p.values.push_back(r.outcome.runs[i].*goal);
    p.design = design;
    p.p5 = r.summary.percentile[0].*goal;
    p.p50 = r.summary.percentile[1].*goal;
    p.p95 = r.summary.percentile[2].*goal;
    return p;
  };
  data.panels.push_back(panel("Lowest gain in the band (dBi)", &BuildFigures::minGainDbi, r.outcome.design.minGainDbi));
  data.panels.push_back(
      panel("Lowest F/B in the band (dB)", &BuildFigures::minFrontToBackDb, r.outcome.design.minFrontToBackDb));
  data.panels.push_back(panel("Highest VSWR in the band (" + plainNumber(r.options.z0) + " ohms)",
                              &BuildFigures::maxVswr, r.outcome.design.maxVswr));
  return {draw::toleranceHistogramPage(data)};
}

// Works from cheap checks to costly work, so that a bad target, option or frequency is reported
// before the builds run. The design is loaded before the tolerances are read, because a plain
// number takes the design's unit and the limits depend on its elements.
void run(const ToleranceOptions& o, Streams& streams) {
  checkOutputTarget(o.output.target);
  // A --format that contradicts -o's extension is refused before the builds run.
  tableFormat(o.output);
  PictureOptions picture;
  // The picture follows the same --force as the -o file.
  picture.target = {o.picture, o.output.target.force};
  if (!o.picture.empty()) {
    // Standard output is refused here because the form of the picture is told by the file's
    // extension.
    if (o.picture == "-") usage("--picture", "the picture needs a file: FILE.svg, FILE.png or FILE.pdf");
    checkPictureTarget(picture);
  }
  checkModelOptions(o.model);
  const BandRange band = parseBandRange(o.band, where);
  const LoadedDesign loaded = loadDesign(o.design, streams.in);

  optimize::ToleranceSettings settings;
  settings.tolerances = buildTolerances(o.errors, loaded);
  settings.frequencies = optimize::bandFrequencies(band.low, band.high, o.points);
  checkDesignFrequencies(loaded, settings.frequencies, o.model.model == engine::AnalysisModel::emf);
  settings.z0 = o.z0;
  settings.frontToBackMax = o.frontToBackMax;
  settings.distribution = o.errors.distribution;
  settings.runs = o.runs;
  settings.seed = o.seed;
  // 0 stands for no --threads given, and becomes the hardware's number here, so the settings never
  // carry the 0 on.
  settings.threads = o.threads > 0 ? o.threads : engine::hardwareThreads();
  settings.model = o.model;

  // Declared outside the block, so that the result outlives the interrupt scope and the progress
  // line. Both end with the block, before any output is written.
  optimize::ToleranceOutcome outcome;
  {
    const InterruptScope interrupt;
    ProgressLine progressLine(o.runs >= 50);
    const std::string of = " of " + std::to_string(o.runs) + " builds, ";
    const auto started = std::chrono::steady_clock::now();
    // With no line to show, the callback is an empty function. Otherwise it captures the locals of
    // this block by reference, so it must not be kept after analyseTolerance returns.
    const std::function<void(int)> progress = progressLine.shown() ? std::function<void(int)>([&](int done) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // Rounded to a tenth of a second: 12.34 gives 123.4, then 123, then "12.3 s".
      progressLine.update(std::to_string(done) + of + shortNumber(std::round(seconds * 10) / 10) + " s");
    })
                                                                   : nullptr;
    outcome = guardNumeric(loaded.where, [&] {
      return optimize::analyseTolerance(loaded.geometry, loaded.design.elementCount, settings,
                                        InterruptScope::requested(), progress);
    });
  }
  // With no finished build there are no percentiles or mean to show, so nothing is written at all.
  if (outcome.completed == 0)
    throw CommandError(ExitCode::stopped, where, "stopped by the user before the first build was analysed");

  // outcome is moved from here; everything after this line must read r.outcome.
  Report r{loaded, o, band, settings, std::move(outcome), {}};
  r.summary = summarize(r.outcome);
  // The lambdas hold r by reference and writeTable calls one of them at once, so only the chosen
  // form is made.
  writeTable(o.output, {[&] { return textForm(r); }, [&] { return csvForm(r); }, [&] { return jsonForm(r); }},
             streams.out);
  if (!o.picture.empty()) deliverPicture(picture, histogramPages(r), streams);
  // Comes after the table and the picture, so the finished builds are kept even though the command
  // ends with an error. The flush sends the table out ahead of the message.
  if (r.outcome.stopped) {
    streams.out.flush();
    throw CommandError(
        ExitCode::stopped, where,
        "stopped by the user; the figures are of the " + std::to_string(r.outcome.completed) + " builds analysed");
  }
}

}  // namespace

void addToleranceCommand(CLI::App& program, CommandAction& chosen) {
  // The options write into o when the command line is parsed, after this function has returned, so
  // o must refer to an object that lives until run() is done.
  const auto [command, o] = addSubcommand(
      program, chosen, "tolerance",
      "What building errors do: many random builds of the design, the band's lowest gain, lowest F/B and highest "
      "VSWR as percentiles, and the dimensions whose errors matter most",
      run);
  command.footer(
      "Every element's length, position along the boom (from the reflector) and diameter get an error of their "
      "own in every build: uniform within plus or minus the tolerance, or normal with the tolerance as one "
      "standard deviation (draws beyond four drawn again). A tolerance is a number with mm, cm, m, in or ft, or "
      "a plain number in the design's unit (its length unit; its diameter unit for --diameter). The sensitivities "
      "are central differences at the design over plus and minus each tolerance (1 mm where it is 0), per mm; a "
      "dimension's share of a goal's spread is its (change x tolerance) squared over the sum of them all. The "
      "same --seed gives the same output, whatever the threads. Ctrl-C stops and prints the builds done (exit "
      "code 6).");
  addDesignArgument(command, o.design);
  addBandOptions(command, o.band, o.points);
  addLineImpedanceOption(command, o.z0);
  addNumberOption(command, "--fb-max", o.frontToBackMax,
                  "F/B beyond this counts for nothing in the sensitivities, in dB")
      ->type_name("DB")
      ->default_str("25");
  addToleranceOptions(command, o.errors);
  // At least one build is required, so completed can be 0 only after a stop.
  command.add_option("--runs", o.runs, "Random builds analysed")
      ->check(CLI::Range(1, 1000000))
      ->type_name("N")
      ->default_str("1000");
  addSeedOption(command, o.seed, "Seed of the builds' errors");
  // The range leaves out 0, so the 0 that means every hardware thread comes only from not giving
  // the option.
  command.add_option("--threads", o.threads, "Threads (default: every core)")
      ->check(CLI::Range(1, 256))
      ->type_name("N");
  command.add_option("--top", o.top, "Sensitive dimensions listed in the text table (CSV and JSON list all)")
      ->check(CLI::Range(1, 60))
      ->type_name("N")
      ->default_str("3");
  addModelOptions(command, o.model);
  // The address of this field marks --format as given; run() must be handed this same options
  // object for tableFormat to find it.
  addFormatOption(command, o.output.format);
  addOutputOptions(command, o.output.target, "the table");
  command.add_option("--picture", o.picture, "Also draw the histograms to FILE.svg, FILE.png or FILE.pdf")
      ->type_name("FILE");
}

}  // namespace lobecad::cli
