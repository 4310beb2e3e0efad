/*
 * Puts the figures of the program's own models and of NEC-2 for one design side by side, at one
 * frequency or at points across a band. run checks the options, loads the design and has compare
 * fill a Comparison, which the text, CSV and JSON writers then only read. The rows come from a
 * list of Quantity entries that pair labels with a function picking the value out of a
 * MethodFigures, so all three forms share one definition of what is compared. Point::models and
 * Comparison::models run in step, and the writers match figures to model names by position.
 */
#include "cli/compare_command.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/nec_figures.h"
#include "cli/nec_options.h"
#include "cli/number_options.h"
#include "cli/pattern_text.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "core/picture.h"
#include "optimize/band_goals.h"

namespace lobecad::cli {

namespace {

constexpr const char* where = "compare";

struct CompareOptions : FrequencyStudyOptions {
  // Empty means a single frequency; run insists on exactly one of this and the frequency.
  std::string band;
  int points = 5;
  double z0 = 50;
  int segments = 0;
  const CLI::Option* modelOption = nullptr;  // given: that model alone
  // Kept for its count: the value of points alone cannot tell a typed 5 from the default 5.
  const CLI::Option* pointsOption = nullptr;
  int timeoutSeconds = nec::Nec2cProgram{}.timeoutSeconds;
};

// One row of the table: how to print it and where its value comes from.
struct Quantity {
  std::string label;
  std::string name;  // CSV and JSON
  const char* picture;
  // An empty result means the method has no such figure; the forms that list every quantity show
  // it as "none", an empty CSV cell or a JSON null.
  std::function<std::optional<double>(const MethodFigures&)> value;
};

// Over ground: gain and F/B at the take-off angle (or the elevation asked),
// in the places free space gives them, and the take-off angle and elevation
// beamwidth for the pattern's others.
std::vector<Quantity> groundQuantities(const std::string& ohms) {
  // Turns a pointer to a GroundFigures member into a Quantity's value function, which gives
  // nothing when the method's figures carry no ground part.
  const auto ground = [](double engine::GroundFigures::*field) {
    return [field](const MethodFigures& m) -> std::optional<double> {
      if (!m.ground) return std::nullopt;
      return (*m.ground).*field;
    };
  };
  // Gain, F/B and VSWR must stay at positions 0, 1 and 5, as in the free-space list, because
  // bandText picks them by index from whichever list it gets.
  return {
      {"Gain (dBi)", "gain_dbi", "####.##", ground(&engine::GroundFigures::gainDbi)},
      {"F/B (dB)", "front_to_back_db", "####.##", ground(&engine::GroundFigures::frontToBackDb)},
      {"Take-off angle (deg)", "take_off_deg", "#####.##", ground(&engine::GroundFigures::takeOffDeg)},
      {"R (ohms)", "resistance_ohm", "#####.##", [](const MethodFigures& m) { return m.resistance; }},
      {"X (ohms)", "reactance_ohm", "#####.##", [](const MethodFigures& m) { return m.reactance; }},
      {"VSWR (" + ohms + " ohms)", "vswr", "#####.##", [](const MethodFigures& m) { return m.vswr; }},
      {"Elevation beamwidth (deg)", "elevation_beamwidth_deg", "#####.#",
       [](const MethodFigures& m) { return m.ground ? m.ground->elevationBeamwidthDeg : std::nullopt; }},
  };
}

// The rows of the table for free space or over ground. The impedance goes into the VSWR label
// without a bare ".0": one that prints as 50.0 is shown as 50, while 52.5 stays as it is.
std::vector<Quantity> quantities(double z0, bool overGround = false) {
  std::string ohms = core::trimmedPicture("####.#", z0);
  if (ohms.size() > 2 && ohms.substr(ohms.size() - 2) == ".0") ohms.resize(ohms.size() - 2);
  if (overGround) return groundQuantities(ohms);
  return {
      {"Gain (dBi)", "gain_dbi", "####.##", [](const MethodFigures& m) { return m.pattern.forwardGainDbi; }},
      {"F/B (dB)", "front_to_back_db", "####.##", [](const MethodFigures& m) { return m.pattern.frontToBackDb; }},
      {"F/R (dB)", "front_to_rear_db", "####.##", [](const MethodFigures& m) { return m.pattern.frontToRearDb; }},
      {"R (ohms)", "resistance_ohm", "#####.##", [](const MethodFigures& m) { return m.resistance; }},
      {"X (ohms)", "reactance_ohm", "#####.##", [](const MethodFigures& m) { return m.reactance; }},
      {"VSWR (" + ohms + " ohms)", "vswr", "#####.##", [](const MethodFigures& m) { return m.vswr; }},
      {"E-plane beamwidth (deg)", "e_plane_beamwidth_deg", "#####.#",
       [](const MethodFigures& m) { return m.pattern.eBeamwidthDeg; }},
      {"H-plane beamwidth (deg)", "h_plane_beamwidth_deg", "#####.#",
       [](const MethodFigures& m) { return m.pattern.hBeamwidthDeg; }},
  };
}

std::optional<double> difference(const Quantity& q, const MethodFigures& ours, const MethodFigures& theirs) {
  const auto a = q.value(ours);
  const auto b = q.value(theirs);
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

// One frequency: NEC-2's figures and each model's.
struct Point {
  // Its frequencyMhz is also the frequency that the band table, the CSV rows and the JSON points
  // print.
  MethodFigures nec;
  std::vector<MethodFigures> models;  // as Comparison::models
};

// What compare hands to the writers. low and high are set only when band is true; for a single
// frequency the writers take it from the options instead.
struct Comparison {
  std::vector<engine::ModelOptions> models;
  std::vector<Point> points;
  bool band = false;
  double low = 0;
  double high = 0;
  int drivenSegments = 0;
  bool extendedKernel = false;
};

// Chooses the models, then the frequencies, checks the design at them, and fills one Point per
// frequency, first with the models' figures and then with those of the NEC-2 run.
Comparison compare(const LoadedDesign& d, const CompareOptions& o) {
  Comparison c;
  // The count tells a --model that was typed from the default value, which must bring in both
  // models.
  if ((o.modelOption && o.modelOption->count() > 0) || o.model.ground.overGround()) {
    // Over ground the method of moments alone: the induced-EMF model has none.
    c.models = {o.model};
  } else {
    // A copy of the user's options with only the model forced to mom, so the other settings,
    // ground included, still hold for it.
    engine::ModelOptions mom = o.model;
    mom.model = engine::AnalysisModel::mom;
    c.models = {mom, engine::ModelOptions{engine::AnalysisModel::emf, 0}};
  }
  std::vector<double> frequencies{o.frequency};
  if (!o.band.empty()) {
    const BandRange band = parseBandRange(o.band, where);
    c.band = true;
    c.low = band.low;
    c.high = band.high;
    // LOW equal to HIGH is a band of one point whatever --points says: 145:145 gives one row, not
    // five equal ones. The line below then sets that frequency to the edge exactly as parsed.
    frequencies = optimize::bandFrequencies(band.low, band.high, band.low == band.high ? 1 : o.points);
    if (band.low == band.high) frequencies = {band.low};
  }
  // The check is told whether the induced-EMF model takes part, since the list may hold mom alone.
  checkDesignFrequencies(d, frequencies,
                         std::any_of(c.models.begin(), c.models.end(), [](const engine::ModelOptions& m) {
                           return m.model == engine::AnalysisModel::emf;
                         }));
  // The models first: a design they cannot analyse needs no nec2c run.
  c.points.resize(frequencies.size());
  // The inner loop follows the order of c.models, which is what lets the writers pair models[i] of
  // a point with c.models[i].
  for (std::size_t k = 0; k < frequencies.size(); ++k) {
    for (const engine::ModelOptions& m : c.models)
      c.points[k].models.push_back(modelFigures(d, m, frequencies[k], o.z0));
  }
  // The half-degree steps of a single frequency settle the beamwidths; across
  // a band the table shows gain, F/B and VSWR, for which whole degrees do.
  const NecFigures nec =
      necFigures(d, frequencies, o.segments, o.z0, c.band ? 1 : 0.5, o.timeoutSeconds, o.model.ground);
  // Joined by index, so necFigures has to give one entry per frequency in the order of the list
  // passed to it.
  for (std::size_t k = 0; k < frequencies.size(); ++k) c.points[k].nec = nec.points[k];
  c.drivenSegments = nec.drivenSegments;
  c.extendedKernel = nec.extendedKernel;
  return c;
}

// Serves as column heading, CSV column name and JSON key, so a change here changes the output that
// scripts read.
std::string modelLabel(const engine::ModelOptions& m) { return modelKey(m); }

// Right-aligned in `width` characters, so the columns line up whatever the
// picture's width.
std::string aligned(const std::string& text, std::size_t width) {
  std::string t = text;
  // The picture's own padding goes first, so only `width` decides the column. Text that is empty
  // or all blanks becomes empty here and then a full column of blanks.
  t.erase(0, t.find_first_not_of(' '));
  // "7.25" in a width of 10 gets six blanks in front. Text that fills or exceeds the width still
  // gets one blank, so it never runs into the column before it, though the row then shifts right.
  return t.size() >= width ? " " + t : std::string(width - t.size(), ' ') + t;
}

// Writes the lines above both text tables: the design, the frequencies and surroundings, what gain
// and F/B refer to over ground, and how each method was run. It ends with a blank line, so the
// callers begin directly with their headings.
void textHeader(TextColumns& page, const LoadedDesign& d, const CompareOptions& o, const Comparison& c) {
  page.at(1, designTitle(d));
  page.endLine();
  const bool overGround = o.model.ground.overGround();
  const std::string place = overGround ? groundDescription(o.model) : "in free space";
  if (c.band) {
    page.at(1, mhzText(c.low) + " to " + mhzText(c.high) + " MHz, " + std::to_string(c.points.size()) +
                   (c.points.size() == 1 ? " point" : " points") + ", " + place + ".");
  } else {
    page.at(1, "At " + mhzText(o.frequency) + " MHz " + place + ".");
  }
  page.endLine();
  if (overGround) {
    page.at(1, o.model.ground.elevationDeg
                   ? "Gain and F/B at the elevation of " + exactNumber(*o.model.ground.elevationDeg) + " deg."
                   : std::string("Gain and F/B at the take-off angle (the forward lobe's peak elevation)."));
    page.endLine();
  }
  for (const engine::ModelOptions& m : c.models) {
    page.at(1, modelLabel(m) + ":");
    std::string text = m.model == engine::AnalysisModel::emf
                           ? "induced EMF with one sinusoidal current an element (the screens' method)"
                           : "method of moments with piecewise-sinusoidal basis functions";
    // The count of basis functions belongs to the method of moments only; the induced-EMF model
    // has one current an element.
    if (m.model != engine::AnalysisModel::emf) text += ", " + std::to_string(basisCount(m)) + " on each element";
    page.at(10, text + ".");
    page.endLine();
  }
  page.at(1, "NEC-2:");
  page.at(10, "nec2c on the same wires, " + std::to_string(c.drivenSegments) + " segments on the driven element");
  page.endLine();
  // The sentence ends here unless the line about the extended kernel follows, which continues it
  // after a comma.
  page.at(10, "(" + segmentsRule(o.segments) + ")" + (c.extendedKernel ? "," : "."));
  page.endLine();
  if (c.extendedKernel) {
    page.at(10, "with the extended thin-wire kernel (EK): a segment is shorter than 8 radii.");
    page.endLine();
  }
  if (overGround) {
    page.at(10, o.model.ground.kind == engine::GroundKind::perfect
                    ? "Perfect ground (GN 1)."
                    : "Real ground in the reflection-coefficient approximation (GN 0).");
    page.endLine();
  }
  page.endLine();
}

std::string singleText(const LoadedDesign& d, const CompareOptions& o, const Comparison& c) {
  TextColumns page;
  textHeader(page, d, o, c);
  // Without a band, compare makes exactly one point, so the first is the only one.
  const Point& p = c.points.front();
  // The widths here, 10 for values and 13 for differences, and the start at column 26 must match
  // those of the rows below, or the headings drift off their figures.
  std::string heading = aligned("NEC-2", 10);
  for (const engine::ModelOptions& m : c.models) heading += aligned(modelLabel(m), 10);
  for (const engine::ModelOptions& m : c.models) heading += aligned(modelLabel(m) + " - NEC-2", 13);
  page.at(26, heading);
  page.endLine();
  for (const Quantity& q : quantities(o.z0, o.model.ground.overGround())) {
    const auto cell = [&q](const std::optional<double>& v, std::size_t width) {
      return aligned(v ? core::formatPicture(q.picture, *v) : "none", width);
    };
    std::string row = cell(q.value(p.nec), 10);
    for (const MethodFigures& m : p.models) row += cell(q.value(m), 10);
    for (const MethodFigures& m : p.models) {
      // A missing difference is left blank; the "none" in the value column already tells that a
      // figure is absent.
      const auto diff = difference(q, m, p.nec);
      row += diff ? cell(diff, 13) : aligned("", 13);
    }
    page.at(1, q.label);
    page.at(26, row);
    page.endLine();
  }
  return page.text();
}

// Across a band: gain, F/B and VSWR at every point, then each model's largest
// departure from NEC-2.
std::string bandText(const LoadedDesign& d, const CompareOptions& o, const Comparison& c) {
  TextColumns page;
  textHeader(page, d, o, c);
  // shown holds pointers into this vector, so it has to live, unchanged, as long as they are used.
  const std::vector<Quantity> all = quantities(o.z0, o.model.ground.overGround());
  // NOLINTNEXTLINE(readability-container-data-pointer): three quantities picked by index
  const std::vector<const Quantity*> shown{&all[0], &all[1], &all[5]};
  // In the order of shown; the summary lines index both with the same j.
  const char* const shortNames[] = {"gain", "F/B", "VSWR"};
  // The width of one quantity's group: 7 characters for NEC-2 and for each model, plus the two
  // blanks that set groups apart. With two models that is 7 * 3 + 2 = 23.
  const std::size_t width = 7 * (1 + c.models.size()) + 2;
  std::string groups, heading;
  for (const Quantity* q : shown) {
    groups += aligned(q->label, width);
    heading += "  " + aligned("NEC-2", 7);
    for (const engine::ModelOptions& m : c.models) heading += aligned(modelLabel(m), 7);
  }
  page.at(11, groups);
  page.endLine();
  page.at(1, "FREQ (MHz)");
  page.at(11, heading);
  page.endLine();
  for (const Point& p : c.points) {
    std::string row;
    for (const Quantity* q : shown) {
      row += "  " + aligned(core::formatPicture(q->picture, *q->value(p.nec)), 7);
      for (const MethodFigures& m : p.models) row += aligned(core::formatPicture(q->picture, *q->value(m)), 7);
    }
    page.at(1, core::formatPicture("####.###", p.nec.frequencyMhz));
    page.at(11, row);
    page.endLine();
  }
  page.endLine();
  for (std::size_t i = 0; i < c.models.size(); ++i) {
    std::string line = "Largest " + modelLabel(c.models[i]) + " - NEC-2:";
    for (std::size_t j = 0; j < shown.size(); ++j) {
      // The departure is picked by size but keeps its sign: of -0.30 and 0.20 it is -0.30 that is
      // printed. Of two equally large ones the earlier point's stays, and 0 is printed when the
      // methods agree throughout.
      double largest = 0;
      for (const Point& p : c.points) {
        const double diff = *difference(*shown[j], p.models[i], p.nec);
        if (std::abs(diff) > std::abs(largest)) largest = diff;
      }
      line += std::string(j == 0 ? " " : ", ") + shortNames[j] + " " + core::trimmedPicture(shown[j]->picture, largest);
    }
    page.at(1, line);
    page.endLine();
  }
  return page.text();
}

// One row per quantity, and across a band one such set per frequency, so the columns are the same
// whatever the quantities are. Values come first, then the differences, both in the order of
// c.models.
std::string csvForm(const CompareOptions& o, const Comparison& c) {
  std::vector<std::string> header;
  // Goes with the same test in the row loop below: both must add the column or neither, or the
  // cells slip by one.
  if (c.band) header.push_back("frequency_mhz");
  header.insert(header.end(), {"quantity", "nec2"});
  for (const engine::ModelOptions& m : c.models) header.push_back(modelLabel(m));
  for (const engine::ModelOptions& m : c.models) header.push_back(modelLabel(m) + "_difference");
  CsvTable table(header);
  const auto cell = [](const std::optional<double>& v) -> CsvTable::Cell {
    if (v) return *v;
    return std::string();
  };
  for (const Point& p : c.points) {
    for (const Quantity& q : quantities(o.z0, o.model.ground.overGround())) {
      std::vector<CsvTable::Cell> row;
      if (c.band) row.emplace_back(p.nec.frequencyMhz);
      row.emplace_back(q.name);
      row.push_back(cell(q.value(p.nec)));
      for (const MethodFigures& m : p.models) row.push_back(cell(q.value(m)));
      for (const MethodFigures& m : p.models) row.push_back(cell(difference(q, m, p.nec)));
      table.addRow(row);
    }
  }
  return table.text();
}

// The figures of one frequency as an object: NEC-2 under "nec2", each model under its label, and
// under "difference" the model-minus-NEC-2 values by label again.
Json pointJson(const CompareOptions& o, const Comparison& c, const Point& p) {
  const auto json = [](const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); };
  Json point, nec, diffs;
  for (const Quantity& q : quantities(o.z0, o.model.ground.overGround())) nec[q.name] = json(q.value(p.nec));
  // Only in a band, where every entry of "points" needs its own; for a single frequency jsonForm
  // puts it at the top level.
  if (c.band) point["frequency_mhz"] = p.nec.frequencyMhz;
  point["nec2"] = nec;
  for (std::size_t i = 0; i < c.models.size(); ++i) {
    Json figures, diff;
    for (const Quantity& q : quantities(o.z0, o.model.ground.overGround())) {
      figures[q.name] = json(q.value(p.models[i]));
      diff[q.name] = json(difference(q, p.models[i], p.nec));
    }
    point[modelLabel(c.models[i])] = figures;
    diffs[modelLabel(c.models[i])] = diff;
  }
  point["difference"] = diffs;
  return point;
}

std::string jsonForm(const LoadedDesign& d, const CompareOptions& o, const Comparison& c) {
  Json document = jsonDocument("compare");
  document["design"] = designJson(d);
  Json models = Json::array();
  for (const engine::ModelOptions& m : c.models) {
    Json model;
    addModelJson(model, m);
    models.push_back(model);
  }
  document["models"] = models;
  if (c.band) {
    document["band"] = Json{{"low_mhz", c.low}, {"high_mhz", c.high}, {"points", c.points.size()}};
  } else {
    document["frequency_mhz"] = o.frequency;
  }
  document["z0_ohm"] = o.z0;
  document["nec2_segments"] = Json{
      {"rule", segmentsRule(o.segments)}, {"driven_element", c.drivenSegments}, {"extended_kernel", c.extendedKernel}};
  if (c.band) {
    Json points = Json::array();
    for (const Point& p : c.points) points.push_back(pointJson(o, c, p));
    document["points"] = points;
  } else {
    // Merges the single point's keys into the top level, so "nec2" and "difference" stand beside
    // "design". In a band they are inside the entries of "points", and a reader of the JSON has to
    // tell the two shapes apart.
    document.update(pointJson(o, c, c.points.front()));
  }
  return jsonText(document);
}

// Everything that can be refused from the options alone is refused before the design is read, so a
// mistyped option costs no analysis and no nec2c run.
void run(const CompareOptions& o, Streams& streams) {
  checkModelOptions(o.model);
  // True both when neither is given and when both are, since the two sides are then equal. A
  // frequency of 0 stands for "not given".
  if ((o.frequency != 0) == !o.band.empty())
    throw CommandError(ExitCode::usage, where, "give -f MHZ for one frequency or --band LOW:HIGH for a band");
  // Called only for the error it raises on a malformed band; compare parses the text again for the
  // values.
  if (!o.band.empty()) parseBandRange(o.band, where);
  if (o.band.empty() && o.pointsOption && o.pointsOption->count() > 0)
    throw CommandError(ExitCode::usage, where, "--points goes with --band");
  tableFormat(o.output);  // a clash found before nec2c runs
  checkOutputTarget(o.output.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const Comparison c = compare(d, o);
  // The forms go in as functions in the order text, CSV, JSON, so none has to be built before the
  // format is settled.
  writeTable(o.output,
             {[&] { return c.band ? bandText(d, o, c) : singleText(d, o, c); }, [&] { return csvForm(o, c); },
              [&] { return jsonForm(d, o, c); }},
             streams.out);
}

}  // namespace

void addCompareCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "compare",
      "Both models (mom and emf) and NEC-2 (nec2c, same wires) side by side: gain, F/B, F/R, R, X, VSWR, "
      "beamwidths, at one frequency or across a band; needs nec2c (Debian package nec2c), exit code 5 without it",
      run);
  addDesignAndFrequency(command, options);
  command.add_option("--band", options.band, "A band in MHz instead of -f, LOW:HIGH, as 144:146")
      ->type_name("LOW:HIGH");
  // The lower limit is 2 because both edges are included; a one-point band comes from LOW equal to
  // HIGH instead.
  options.pointsOption = command.add_option("--points", options.points, "Frequencies across --band, edges included")
                             ->check(CLI::Range(2, 50))
                             ->type_name("N")
                             ->default_str("5");
  addSegmentsOption(command, options.segments);
  addNec2cTimeoutOption(command, options.timeoutSeconds);
  addLineImpedanceOption(command, options.z0);
  addModelOptions(command, options.model);
  // Only findable once addModelOptions has added it, so this stays after that call. The option is
  // then reworded for this command, where leaving it out means both models, and its default text
  // is emptied so that help does not name one model as the default.
  CLI::Option* model = command.get_option("--model");
  options.modelOption = model;
  model->description("One model alone against NEC-2: mom or emf (default: both)");
  model->default_str("");
  addFormatOption(command, options.output.format);
  addOutputOptions(command, options.output.target, "the table");
}

}  // namespace lobecad::cli
