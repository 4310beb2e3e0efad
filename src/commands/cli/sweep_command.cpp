#include "cli/sweep_command.h"

#include "cli/command_error.h"
#include "cli/model_options.h"
#include "cli/study_options.h"
#include "cli/study_text.h"
#include "cli/sweep_study.h"
#include "cli/table_output.h"

namespace lobecad::cli {

namespace {

struct SweepCommandOptions {
  std::string design;
  SweepOptions sweep;
  OutputOptions output;
};

std::string textForm(const LoadedDesign& d, const SweepStudy& study, const engine::ModelOptions& model) {
  TextColumns page;
  // A beam file's figures are those of its electrical lengths, and the table says so.
  if (d.beam) {
    page.at(1, designTitle(d));
    page.endLine();
  }
  // The induced-EMF table is the sweep screen's, line for line.
  if (model.model != engine::AnalysisModel::emf) {
    page.at(1, "Model: " + modelDescription(model));
    page.endLine();
  }
  const bool centred = study.reference.has_value();
  // With a centre the column is the screen's, against the normalized
  // resistance, not against a line.
  studyHeading(page, centred ? "VSWR(norm)" : "VSWR(" + plainNumber(study.z0) + ")");
  for (std::size_t k = 0; k < study.rows.size(); ++k)
    studyRow(page, study.rows[k], centred ? study.rows[k].vswr : study.line[k].vswr);
  if (centred) {
    // The screen prints this line from its column 3, the text's column 2.
    std::string line = engine::normalizedResistanceLine(*study.reference, 3);
    if (const std::size_t unit = line.find("mHz"); unit != std::string::npos) line.replace(unit, 3, "MHz");
    page.at(2, line);
    page.endLine();
  }
  return page.text();
}

std::string csvForm(const SweepStudy& study, const engine::ModelOptions& model) {
  const bool centred = study.reference.has_value();
  const bool overGround = model.ground.overGround();
  std::vector<std::string> header{"frequency_mhz", "gain_dbi", "front_to_back_db", "resistance_ohm",
                                  "reactance_ohm", "vswr",     "return_loss_db"};
  if (centred) header.insert(header.end(), {"matched_resistance_ohm", "matched_reactance_ohm", "vswr_normalized"});
  // Over ground gain and F/B are at the take-off angle; the columns say over which ground.
  if (overGround) header.insert(header.end(), {"ground", "height_m"});
  CsvTable table(header);
  for (std::size_t k = 0; k < study.rows.size(); ++k) {
    const engine::AnalysisResult& r = study.rows[k];
    std::vector<CsvTable::Cell> cells{r.frequency,     r.forwardGainDbi,   r.frontToBackDb,           r.feedResistance,
                                      r.feedReactance, study.line[k].vswr, study.line[k].returnLossDb};
    if (centred) cells.insert(cells.end(), {r.matchedResistance, r.matchedReactance, r.vswr});
    if (overGround) cells.insert(cells.end(), {groundKey(model), model.ground.heightM});
    table.addRow(cells);
  }
  return table.text();
}

void run(const SweepCommandOptions& o, Streams& streams) {
  tableFormat(o.output);  // a clash found before the sweep runs
  checkOutputTarget(o.output.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const SweepStudy study = runSweepStudy(d, o.sweep);
  writeTable(o.output,
             {[&] { return textForm(d, study, o.sweep.model); }, [&] { return csvForm(study, o.sweep.model); },
              [&] {
                Json document = jsonDocument("sweep");
                document["design"] = designJson(d);
                document.update(sweepJson(study, o.sweep));
                return jsonText(document);
              }},
             streams.out);
  raiseIfStopped(study, o.sweep);
}

}  // namespace

void addSweepCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSweepSubcommand(
      program, chosen, "sweep",
      "Gain, F/B, feed impedance and VSWR over a range of frequencies, as the sweep screen builds them", run);
  addFormatOption(command, options.output.format);
  addOutputOptions(command, options.output.target, "the table");
}

}  // namespace lobecad::cli
