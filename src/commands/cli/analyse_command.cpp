/*
 * Analyses a design at one frequency and writes the result as text, CSV or JSON. The parser fills
 * AnalyseOptions; run then loads the design, has the engine compute it, and derives the result
 * row, the line match, the ground figures and the element currents. The three form functions only
 * lay out these finished values, so a new figure is computed once in run and added to each form
 * that should show it.
 */
#include "cli/analyse_command.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/number_options.h"
#include "cli/pattern_text.h"
#include "cli/study_options.h"
#include "cli/study_text.h"
#include "cli/table_output.h"
#include "core/picture.h"
#include "core/printer_line.h"
#include "engine/line_match.h"
#include "engine/analysis.h"
#include "engine/analysis_model.h"

namespace lobecad::cli {

namespace {

struct AnalyseOptions : FrequencyStudyOptions {
  double z0 = 50;
  // Kept apart from z0 because the value alone cannot tell the default 50 from a typed --z0 50,
  // and only the typed one overrides a beam file.
  bool z0Given = false;
};

// One element's current both as real and imaginary parts and as magnitude and phase; the text and
// CSV forms use only the latter pair, JSON uses both.
struct ElementCurrent {
  double real = 0;
  double imag = 0;
  double magnitude = 0;
  double phaseDeg = 0;
};

// Elements are numbered from 1 in the order reflector, driven element, directors, so element 3 is
// director 1. elementRole follows the same order and must change with it.
std::string elementName(int element) {
  if (element == 1) return "Reflector:";
  if (element == 2) return "Driven Ele.:";
  return "Director #:" + core::integerText(element - 2);
}

const char* elementRole(int element) { return element == 1 ? "reflector" : element == 2 ? "driven" : "director"; }

std::string degreesText(double deg) { return core::formatPicture("###.##", deg); }

std::string textForm(const LoadedDesign& d, const engine::ModelOptions& model, const engine::AnalysisResult& row,
                     const engine::LineMatch& match, double z0, const std::vector<ElementCurrent>& currents,
                     const std::optional<engine::GroundFigures>& ground) {
  TextColumns page;
  page.at(1, designTitle(d));
  page.endLine();
  page.at(1, "Model: " + modelDescription(model));
  page.endLine();
  page.endLine();
  // ground holds a value only when the model is over ground; in free space the whole block is left
  // out.
  if (ground) {
    page.at(1, "Over ground: take-off angle" + degreesText(ground->takeOffDeg) + " deg, elevation beamwidth" +
                   (ground->elevationBeamwidthDeg ? degreesText(*ground->elevationBeamwidthDeg) + " deg"
                                                  : std::string(" none (no half-power point)")));
    page.endLine();
    page.at(1, model.ground.elevationDeg
                   ? "Gain and F/B at the elevation of" + degreesText(*model.ground.elevationDeg) + " deg"
                   : std::string("Gain and F/B at the take-off angle"));
    page.endLine();
    page.endLine();
  }
  studyHeading(page, "VSWR");
  studyRow(page, row, match.vswr);
  page.endLine();
  page.at(1, "VSWR against" + core::formatPicture("####.#", z0) + " Ohms:" + vswrText(match.vswr) +
                 "   Return loss:" + core::formatPicture("###.##", match.returnLossDb) + " dB");
  page.endLine();
  page.endLine();
  page.at(1, "ELEMENT:");
  page.at(15, "CURRENT (A)");
  page.at(29, "PHASE (deg)");
  page.endLine();
  for (std::size_t i = 0; i < currents.size(); ++i) {
    page.at(1, elementName(static_cast<int>(i) + 1));
    page.at(16, core::formatPicture("##.######", currents[i].magnitude));
    page.at(30, core::formatPicture("####.##", currents[i].phaseDeg));
    page.endLine();
  }
  return page.text();
}

// Everything goes into a single data row, with header and cells grown side by side. Each name
// added needs its cell at the same position: 8 fixed columns, 4 more over ground and 2 per
// element, so 3 elements over ground give 18 columns.
std::string csvForm(const engine::ModelOptions& model, const engine::AnalysisResult& row,
                    const engine::LineMatch& match, double z0, const std::vector<ElementCurrent>& currents,
                    const std::optional<engine::GroundFigures>& ground) {
  std::vector<std::string> header{"frequency_mhz", "gain_dbi", "front_to_back_db", "resistance_ohm", "reactance_ohm",
                                  "z0_ohm",        "vswr",     "return_loss_db"};
  std::vector<CsvTable::Cell> cells{row.frequency,      row.forwardGainDbi, row.frontToBackDb,
                                    row.feedResistance, row.feedReactance,  z0,
                                    match.vswr,         match.returnLossDb};
  if (ground) {
    for (const char* name : {"ground", "height_m", "take_off_deg", "elevation_beamwidth_deg"})
      header.emplace_back(name);
    cells.emplace_back(groundKey(model));
    cells.emplace_back(model.ground.heightM);
    cells.emplace_back(ground->takeOffDeg);
    // An empty string holds the place of a missing beamwidth; skipping the cell would shift each
    // later value under the wrong name.
    cells.emplace_back(ground->elevationBeamwidthDeg ? CsvTable::Cell(*ground->elevationBeamwidthDeg)
                                                     : CsvTable::Cell(std::string()));
  }
  for (std::size_t i = 0; i < currents.size(); ++i) {
    const std::string e = std::to_string(i + 1);
    header.push_back("current_" + e + "_a");
    header.push_back("phase_" + e + "_deg");
    cells.emplace_back(currents[i].magnitude);
    cells.emplace_back(currents[i].phaseDeg);
  }
  CsvTable table(header);
  table.addRow(cells);
  return table.text();
}

// The fullest of the three forms: it alone carries the complex reflection coefficient, the real
// and imaginary currents and each element's role. The ground keys appear only over ground, so a
// reader must allow for their absence.
std::string jsonForm(const LoadedDesign& d, const engine::ModelOptions& model, const engine::AnalysisResult& row,
                     const engine::LineMatch& match, double z0, const std::vector<ElementCurrent>& currents,
                     const std::optional<engine::GroundFigures>& ground) {
  Json document = jsonDocument("analyse");
  document["design"] = designJson(d);
  addModelJson(document, model);
  document["frequency_mhz"] = row.frequency;
  document["gain_dbi"] = row.forwardGainDbi;
  document["front_to_back_db"] = row.frontToBackDb;
  if (ground) {
    document["take_off_deg"] = ground->takeOffDeg;
    document["elevation_beamwidth_deg"] = beamwidthJson(ground->elevationBeamwidthDeg);
  }
  document["impedance_ohm"] = impedanceJson(row.feedResistance, row.feedReactance);
  document["impedance_text"] = row.impedanceText;
  document["z0_ohm"] = z0;
  document["reflection"] =
      Json{{"re", match.reflectionReal}, {"im", match.reflectionImag}, {"magnitude", match.reflection}};
  document["vswr"] = match.vswr;
  document["return_loss_db"] = match.returnLossDb;
  Json elements = Json::array();
  for (std::size_t i = 0; i < currents.size(); ++i) {
    const auto& c = currents[i];
    elements.push_back(Json{{"element", i + 1},
                            {"role", elementRole(static_cast<int>(i) + 1)},
                            {"current_a", Json{{"re", c.real}, {"im", c.imag}}},
                            {"current_magnitude_a", c.magnitude},
                            {"current_phase_deg", c.phaseDeg}});
  }
  document["elements"] = elements;
  return jsonText(document);
}

void run(const AnalyseOptions& o, Streams& streams) {
  const LoadedDesign d = loadFrequencyStudy(o, streams.in);
  // A beam file names its line; --z0 says otherwise.
  const double z0 = !o.z0Given && d.beam ? d.beam->feed.impedanceOhm : o.z0;
  const int n = d.design.elementCount;
  // Passed to each guarded engine call below, so that a numeric failure can be reported with its
  // place.
  const std::string where = whereAt(d, o.frequency);
  const engine::Analysis analysis =
      guardNumeric(where, [&] { return engine::analyseModel(o.model, d.geometry, n, o.frequency); });
  const engine::AnalysisResult row = guardNumeric(where, [&] { return engine::resultRow(analysis, o.frequency); });
  const engine::LineMatch match = lineMatch(row.feedResistance, row.feedReactance, z0);
  std::optional<engine::GroundFigures> ground;
  // The ground figures take a further engine call, made only for a model over ground; otherwise
  // the optional stays empty and the forms drop their ground parts.
  if (o.model.ground.overGround()) {
    ground = guardNumeric(where, [&] { return engine::groundFigures(o.model, d.geometry, n, o.frequency); });
  }
  std::vector<ElementCurrent> currents;
  // The engine's current arrays are read from index 1, while the vector starts at 0: element e
  // lands in currents[e - 1], which is why the forms add 1 to their index.
  for (int e = 1; e <= n; ++e) {
    ElementCurrent c;
    c.real = analysis.currentReal[e];
    c.imag = analysis.currentImag[e];
    c.magnitude = std::hypot(c.real, c.imag);
    // atan2 keeps the quadrant, giving -180 to 180 degrees, and a zero current does not divide by
    // zero. Parts 3 and 4 give magnitude 5 and phase 53.13; parts 0 and -1 give -90.
    c.phaseDeg = std::atan2(c.imag, c.real) * 180 / std::numbers::pi;
    currents.push_back(c);
  }
  writeTable(o.output,
             {[&] { return textForm(d, o.model, row, match, z0, currents, ground); },
              [&] { return csvForm(o.model, row, match, z0, currents, ground); },
              [&] { return jsonForm(d, o.model, row, match, z0, currents, ground); }},
             streams.out);
}

}  // namespace

void addAnalyseCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "analyse",
      "The design at one frequency: gain, F/B, feed impedance, VSWR and return loss, element currents", run);
  addDesignAndFrequency(command, options)->required();
  // The each callback runs only for a value actually given, so z0Given stays false when the
  // default is used. The capture binds the field itself, not a copy, so that run sees the change.
  addLineImpedanceOption(command, options.z0)->each([&given = options.z0Given](const std::string&) { given = true; });
  addModelOptions(command, options.model);
  addFormatOption(command, options.output.format);
  addOutputOptions(command, options.output.target, "the table");
}

}  // namespace lobecad::cli
