#include "cli/compare_command.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/nec_options.h"
#include "cli/pattern_text.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "core/picture.h"
#include "engine/analysis.h"
#include "engine/line_match.h"
#include "engine/pattern.h"
#include "nec/nec_output.h"
#include "nec/nec_run.h"

namespace lobecad::cli {

namespace {

struct CompareOptions {
  std::string design;
  double frequency = 0;
  double z0 = 50;
  int segments = 0;
  int timeoutSeconds = nec::Nec2cProgram{}.timeoutSeconds;
  OutputOptions output;
};

// One method's figures.
struct MethodFigures {
  double resistance = 0;
  double reactance = 0;
  double vswr = 0;
  engine::PatternFigures pattern;
};

// One row of the table: how to print it and where its value comes from.
struct Quantity {
  std::string label;
  std::string name;  // CSV and JSON
  const char* picture;
  std::function<std::optional<double>(const MethodFigures&)> value;
};

std::vector<Quantity> quantities(double z0) {
  std::string ohms = core::formatPicture("####.#", z0);
  ohms.erase(0, ohms.find_first_not_of(' '));
  if (ohms.size() > 2 && ohms.substr(ohms.size() - 2) == ".0") ohms.resize(ohms.size() - 2);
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

struct Comparison {
  MethodFigures lobecad;
  MethodFigures nec;
  int drivenSegments = 0;
};

Comparison compare(const LoadedDesign& d, const CompareOptions& o) {
  Comparison c;
  const int n = d.design.elementCount;
  checkDesignFrequencies(d, {o.frequency});
  guardNumeric(d.where, [&] {
    const engine::Analysis a = engine::analyseDesign(d.geometry, n, o.frequency);
    c.lobecad.resistance = a.feedResistance;
    c.lobecad.reactance = a.feedReactance;
    c.lobecad.vswr = lineMatch(a.feedResistance, a.feedReactance, o.z0).vswr;
    c.lobecad.pattern = engine::patternFigures(engine::FarField(d.geometry, n, o.frequency, a));
    return 0;
  });

  const nec::Deck deck = designDeck(d, {o.frequency, 0, 1}, o.segments, 0.5);
  c.drivenSegments = deck.segments[2];
  try {
    const std::vector<nec::NecFrequencyResult> results = nec::readNecOutput(runNec2cShowingProgress(deck.text, o.timeoutSeconds));
    const nec::NecFrequencyResult& r = results.front();
    if (results.size() != 1 || std::abs(r.frequencyMhz - o.frequency) > 1e-4 * o.frequency) {
      throw nec::NecError(nec::NecFailure::unreadableRun,
                          "nec2c answered for " + exactNumber(r.frequencyMhz) + " MHz, not for the deck's frequency");
    }
    c.nec.resistance = r.feedResistance;
    c.nec.reactance = r.feedReactance;
    c.nec.pattern = engine::patternFigures(nec::necPattern(r, deck.patternPoints));
    // nec2c prints its gains in hundredths; the ratios taken from them keep
    // that, without the last digits of the subtraction (31.4, not 31.400000000000002).
    c.nec.pattern.frontToBackDb = withoutNoise(c.nec.pattern.frontToBackDb);
    c.nec.pattern.frontToRearDb = withoutNoise(c.nec.pattern.frontToRearDb);
    c.nec.pattern.sideLobeDb = withoutNoise(c.nec.pattern.sideLobeDb);
  } catch (const nec::NecError& e) {
    raiseNecFailure(d.where, e);
  }
  c.nec.vswr = guardNumeric("nec2c", [&] { return lineMatch(c.nec.resistance, c.nec.reactance, o.z0).vswr; });
  return c;
}

// Right-aligned in `width` characters, so the columns line up whatever the
// picture's width.
std::string aligned(const std::string& text, std::size_t width = 12) {
  std::string t = text;
  t.erase(0, t.find_first_not_of(' '));
  return t.size() >= width ? " " + t : std::string(width - t.size(), ' ') + t;
}

std::string textForm(const LoadedDesign& d, const CompareOptions& o, const Comparison& c) {
  TextColumns page;
  page.at(1, designTitle(d));
  page.endLine();
  page.at(1, "At " + mhzText(o.frequency) + " MHz in free space.");
  page.endLine();
  page.at(1, "LOBECAD: induced EMF with sinusoidal currents.");
  page.endLine();
  page.at(1, "NEC-2:   nec2c on the same wires, " + std::to_string(c.drivenSegments) + " segments on the driven element");
  page.endLine();
  page.at(10, "(" + segmentsRule(o.segments) + ").");
  page.endLine();
  page.endLine();
  page.at(26, aligned("LOBECAD") + aligned("NEC-2") + aligned("LOBECAD - NEC-2", 18));
  page.endLine();
  for (const Quantity& q : quantities(o.z0)) {
    const auto cell = [&q](const std::optional<double>& v, std::size_t width = 12) {
      return aligned(v ? core::formatPicture(q.picture, *v) : "none", width);
    };
    const auto diff = difference(q, c.lobecad, c.nec);
    page.at(1, q.label);
    page.at(26, cell(q.value(c.lobecad)) + cell(q.value(c.nec)) + (diff ? cell(diff, 18) : ""));
    page.endLine();
  }
  return page.text();
}

std::string csvForm(const CompareOptions& o, const Comparison& c) {
  CsvTable table({"quantity", "lobecad", "nec2", "difference"});
  const auto cell = [](const std::optional<double>& v) -> CsvTable::Cell {
    if (v) return *v;
    return std::string();
  };
  for (const Quantity& q : quantities(o.z0)) {
    table.addRow({q.name, cell(q.value(c.lobecad)), cell(q.value(c.nec)), cell(difference(q, c.lobecad, c.nec))});
  }
  return table.text();
}

std::string jsonForm(const LoadedDesign& d, const CompareOptions& o, const Comparison& c) {
  Json document = jsonDocument("compare");
  document["design"] = designJson(d);
  document["frequency_mhz"] = o.frequency;
  document["z0_ohm"] = o.z0;
  document["nec2_segments"] = Json{{"rule", segmentsRule(o.segments)}, {"driven_element", c.drivenSegments}};
  Json lobecad, nec, diff;
  const auto json = [](const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); };
  for (const Quantity& q : quantities(o.z0)) {
    lobecad[q.name] = json(q.value(c.lobecad));
    nec[q.name] = json(q.value(c.nec));
    diff[q.name] = json(difference(q, c.lobecad, c.nec));
  }
  document["lobecad"] = lobecad;
  document["nec2"] = nec;
  document["difference"] = diff;
  return jsonText(document);
}

void run(const CompareOptions& o, Streams& streams) {
  tableFormat(o.output);  // a clash found before nec2c runs
  checkOutputTarget(o.output.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const Comparison c = compare(d, o);
  std::string out;
  switch (tableFormat(o.output)) {
    case TableFormat::text: out = textForm(d, o, c); break;
    case TableFormat::csv: out = csvForm(o, c); break;
    case TableFormat::json: out = jsonForm(d, o, c); break;
  }
  writeOutput(o.output.target, out, streams.out);
}

}  // namespace

void addCompareCommand(CLI::App& program, CommandAction& chosen) {
  auto options = std::make_shared<CompareOptions>();
  CLI::App* command = program.add_subcommand(
      "compare",
      "LOBECAD and NEC-2 (nec2c, same wires) side by side: gain, F/B, F/R, R, X, VSWR, beamwidths; needs nec2c "
      "(Debian package nec2c), exit code 5 without it");
  addDesignArgument(*command, options->design);
  addFrequencyOption(*command, "-f,--frequency", options->frequency, "The frequency in MHz")->required();
  addSegmentsOption(*command, options->segments);
  addNec2cTimeoutOption(*command, options->timeoutSeconds);
  addLineImpedanceOption(*command, options->z0);
  addFormatOption(*command, options->output.format);
  addOutputOptions(*command, options->output.target, "the table");
  command->callback([options, &chosen] { chosen = [options](Streams& s) { run(*options, s); }; });
}

}  // namespace lobecad::cli
