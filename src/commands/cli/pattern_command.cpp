#include "cli/pattern_command.h"

#include <memory>

#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/number_options.h"
#include "cli/pattern_text.h"
#include "cli/picture_output.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "core/picture.h"
#include "draw/polar_pattern.h"
#include "engine/analysis.h"
#include "engine/analysis_model.h"
#include "engine/pattern.h"

namespace lobecad::cli {

namespace {

struct PatternOptions {
  std::string design;
  double frequency = 0;
  double step = 5;
  engine::ModelOptions model;
  OutputOptions output;
  bool show = false;
};

// The plots' curves are drawn from a step of their own, fine enough to be smooth.
constexpr double plotStepDeg = 0.5;

std::string dbText(double value) { return core::formatPicture("####.##", value); }

std::string lobeText(const engine::PatternLobe& lobe) {
  return std::string("(") + planeName(lobe.plane) + "-plane at" + core::formatPicture("####.#", lobe.angleDeg) + " deg)";
}

std::string textForm(const LoadedDesign& d, const engine::ModelOptions& model, double frequency,
                     const engine::RadiationPattern& p) {
  const engine::PatternFigures& f = p.figures;
  TextColumns page;
  page.at(1, designTitle(d));
  page.endLine();
  page.at(1, "Radiation pattern at " + mhzText(frequency) + " MHz, free space");
  page.endLine();
  page.at(1, "Model: " + modelDescription(model));
  page.endLine();
  page.endLine();
  const auto figure = [&page](const std::string& name, const std::string& value, const std::string& unit,
                              const std::string& note = {}) {
    page.at(1, name);
    page.at(22, value);
    page.at(30, unit);
    if (!note.empty()) page.at(35, note);
    page.endLine();
  };
  figure("Forward gain", dbText(f.forwardGainDbi), "dBi");
  figure("Front-to-back", dbText(f.frontToBackDb), "dB");
  figure("Front-to-rear", dbText(f.frontToRearDb), "dB", lobeText(f.rear));
  figure("E-plane beamwidth", " " + beamwidthText(f.eBeamwidthDeg), "deg", "(half power)");
  figure("H-plane beamwidth", " " + beamwidthText(f.hBeamwidthDeg), "deg", "(half power)");
  if (f.sideLobe) {
    figure("Largest side lobe", dbText(f.sideLobeDb), "dB", lobeText(*f.sideLobe));
  } else {
    figure("Largest side lobe", "   none", "", "(no lobe of the front half besides the main one)");
  }
  page.endLine();
  page.at(1, "ANGLE (deg)");
  page.at(14, "E-PLANE (dBi)");
  page.at(29, "(dB)");
  page.at(36, "H-PLANE (dBi)");
  page.at(51, "(dB)");
  page.endLine();
  for (std::size_t i = 0; i < p.ePlane.size(); ++i) {
    page.at(1, core::formatPicture("#####.##", p.ePlane[i].angleDeg));
    page.at(14, core::formatPicture("########.##", p.ePlane[i].gainDbi));
    page.at(26, core::formatPicture("####.##", p.ePlane[i].relativeDb));
    page.at(36, core::formatPicture("########.##", p.hPlane[i].gainDbi));
    page.at(48, core::formatPicture("####.##", p.hPlane[i].relativeDb));
    page.endLine();
  }
  return page.text();
}

std::string csvForm(const engine::RadiationPattern& p) {
  CsvTable table({"angle_deg", "e_plane_dbi", "e_plane_relative_db", "h_plane_dbi", "h_plane_relative_db"});
  for (std::size_t i = 0; i < p.ePlane.size(); ++i) {
    table.addRow({p.ePlane[i].angleDeg, p.ePlane[i].gainDbi, p.ePlane[i].relativeDb, p.hPlane[i].gainDbi,
                  p.hPlane[i].relativeDb});
  }
  return table.text();
}

Json planeJson(const std::vector<engine::PatternSample>& samples) {
  Json plane = Json::array();
  for (const engine::PatternSample& s : samples) {
    plane.push_back(Json{{"angle_deg", s.angleDeg}, {"gain_dbi", s.gainDbi}, {"relative_db", s.relativeDb}});
  }
  return plane;
}

std::string jsonForm(const LoadedDesign& d, const engine::ModelOptions& model, double frequency,
                     const engine::RadiationPattern& p) {
  const engine::PatternFigures& f = p.figures;
  Json document = jsonDocument("pattern");
  document["design"] = designJson(d);
  addModelJson(document, model);
  document["frequency_mhz"] = frequency;
  document["step_deg"] = p.stepDeg;
  document["floor_dbi"] = engine::patternFloorDbi;
  document["forward_gain_dbi"] = f.forwardGainDbi;
  document["backward_gain_dbi"] = f.backwardGainDbi;
  document["front_to_back_db"] = f.frontToBackDb;
  document["front_to_rear_db"] = f.frontToRearDb;
  document["rear_lobe"] = lobeJson(f.rear);
  document["main_lobe"] = lobeJson(f.mainLobe);
  document["e_plane_beamwidth_deg"] = beamwidthJson(f.eBeamwidthDeg);
  document["h_plane_beamwidth_deg"] = beamwidthJson(f.hBeamwidthDeg);
  if (f.sideLobe) {
    Json side = lobeJson(*f.sideLobe);
    side["relative_db"] = f.sideLobeDb;
    document["side_lobe"] = side;
  } else {
    document["side_lobe"] = nullptr;
  }
  document["e_plane"] = planeJson(p.ePlane);
  document["h_plane"] = planeJson(p.hPlane);
  return jsonText(document);
}

void run(const PatternOptions& o, Streams& streams) {
  // -o with a picture's extension draws the plots; any other name takes the table.
  const bool picture = !o.output.target.toStandardOutput() && draw::pictureFormatOf(o.output.target.path);
  checkModelOptions(o.model);
  checkOutputTarget(o.output.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const int n = d.design.elementCount;
  checkDesignFrequencies(d, {o.frequency}, o.model.model == engine::AnalysisModel::emf);
  const auto patternAt = [&](double step) {
    return guardNumeric(d.where, [&] {
      return engine::radiationPattern(*engine::modelFarField(o.model, d.geometry, n, o.frequency), step);
    });
  };
  if (picture || o.show) {
    const std::vector<draw::Page> pages{draw::polarPatternPage(
        {designTitle(d), o.frequency, patternAt(plotStepDeg),
         o.model.model == engine::AnalysisModel::emf ? "LOBECAD's induced-EMF currents"
                                                     : "the method of moments' currents"})};
    deliverPicture({picture ? o.output.target : OutputTarget{}, o.show}, pages, streams);
    // --show alone shows the plots only; a table file beside it is still written.
    if (picture || o.output.target.toStandardOutput()) return;
  }
  const engine::RadiationPattern pattern = patternAt(o.step);
  std::string out;
  switch (tableFormat(o.output)) {
    case TableFormat::text: out = textForm(d, o.model, o.frequency, pattern); break;
    case TableFormat::csv: out = csvForm(pattern); break;
    case TableFormat::json: out = jsonForm(d, o.model, o.frequency, pattern); break;
  }
  writeOutput(o.output.target, out, streams.out);
}

}  // namespace

void addPatternCommand(CLI::App& program, CommandAction& chosen) {
  auto options = std::make_shared<PatternOptions>();
  CLI::App* command = program.add_subcommand(
      "pattern", "E- and H-plane radiation patterns: beamwidths, front-to-back and front-to-rear, side lobe");
  addDesignArgument(*command, options->design);
  addFrequencyOption(*command, "-f,--frequency", options->frequency, "The frequency in MHz")->required();
  addNumberOption(*command, "--step", options->step, "The angle between the table's rows, in degrees (0.01 to 90)")
      ->check(CLI::Validator(
          [](std::string& text) {
            const double v = numberValue(text);
            return v >= engine::minPatternStepDeg && v <= engine::maxPatternStepDeg
                       ? std::string()
                       : "must be 0.01 to 90 degrees, not " + text;
          },
          ""))
      ->type_name("DEG")
      ->default_str("5");
  addModelOptions(*command, options->model);
  addFormatOption(*command, options->output.format);
  command->add_option("-o,--output", options->output.target.path,
                      "Write the polar plots to FILE.svg, FILE.png or FILE.pdf, or the table to any other FILE")
      ->type_name("FILE")
      ->check(fileNameValidator());
  command->add_flag("--force", options->output.target.force, "Write over an existing output file");
  command->add_flag("--show", options->show,
                    "Draw the polar plots in this terminal (kitty or sixel graphics where it has them, braille "
                    "otherwise; LOBECAD_GRAPHICS=kitty|sixel|braille forces one)");
  command->callback([options, &chosen] { chosen = [options](Streams& s) { run(*options, s); }; });
}

}  // namespace lobecad::cli
