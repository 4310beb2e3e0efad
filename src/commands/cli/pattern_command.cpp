/*
 * Computes the radiation pattern of an antenna design at one frequency and delivers it as plots,
 * as a table, or as both. addPatternCommand binds the command line to a PatternOptions and
 * registers run, which loads the design and takes one of two paths: E and H planes in free space,
 * or elevation and azimuth planes over ground. On either path the plots come first, sampled at
 * plotStepDeg, and the table follows from a second calculation at the user's step, unless the
 * plots have already answered the request. The table builders return whole strings and leave
 * delivery to writeTable.
 */
#include "cli/pattern_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
#include "draw/ground_pattern.h"
#include "draw/polar_pattern.h"
#include "engine/analysis.h"
#include "engine/analysis_model.h"
#include "engine/pattern.h"

namespace lobecad::cli {

namespace {

// The frequency, the model and the output settings are inherited. What is added here is the
// spacing of the table's rows, which has no effect on the plots, and the wish to see the plots in
// the terminal.
struct PatternOptions : FrequencyStudyOptions {
  // The help shows this default from a separate string, "5", in addPatternStepOption, so the two
  // have to change together.
  double step = 5;
  bool show = false;
};

// The plots' curves are drawn from a step of their own, fine enough to be smooth.
constexpr double plotStepDeg = 0.5;

// The design, the frequency and where the beam is, the model, and a blank line.
TextColumns heading(const LoadedDesign& d, const engine::ModelOptions& model, double frequency,
                    const std::string& where) {
  TextColumns page;
  page.at(1, designTitle(d));
  page.endLine();
  page.at(1, "Radiation pattern at " + mhzText(frequency) + " MHz, " + where);
  page.endLine();
  page.at(1, "Model: " + modelDescription(model));
  page.endLine();
  page.endLine();
  return page;
}

// A figure's line: name, value, unit and a note, in their columns.
void figureLine(TextColumns& page, const std::string& name, const std::string& value, const std::string& unit,
                const std::string& note) {
  // The value has columns 22 to 28: dbText's picture is seven characters wide, which leaves one
  // blank before the unit at 30. A wider picture would run into the unit.
  page.at(1, name);
  page.at(22, value);
  page.at(30, unit);
  if (!note.empty()) page.at(35, note);
  page.endLine();
}

std::string textForm(const LoadedDesign& d, const engine::ModelOptions& model, double frequency,
                     const engine::RadiationPattern& p) {
  const engine::PatternFigures& f = p.figures;
  TextColumns page = heading(d, model, frequency, "free space");
  const auto figure = [&page](const std::string& name, const std::string& value, const std::string& unit,
                              const std::string& note = {}) { figureLine(page, name, value, unit, note); };
  figure("Forward gain", dbText(f.forwardGainDbi), "dBi");
  figure("Front-to-back", dbText(f.frontToBackDb), "dB");
  figure("Front-to-rear", dbText(f.frontToRearDb), "dB", lobeText(f.rear));
  // The added space lines up the decimal points: " ###.#" and dbText's "####.##" both have theirs
  // in the fifth place, column 26 of the page.
  figure("E-plane beamwidth", " " + beamwidthText(f.eBeamwidthDeg), "deg", "(half power)");
  figure("H-plane beamwidth", " " + beamwidthText(f.hBeamwidthDeg), "deg", "(half power)");
  const FigureText side = sideLobeFigure(f);
  figure("Largest side lobe", side.value, side.unit, side.note);
  page.endLine();
  addPlaneTable(page, p);
  return page.text();
}

std::string csvForm(const engine::RadiationPattern& p) {
  CsvTable table({"angle_deg", "e_plane_dbi", "e_plane_relative_db", "h_plane_dbi", "h_plane_relative_db"});
  // Both planes are read with one index and the loop is bounded by ePlane, so hPlane must hold at
  // least as many samples, taken at the same angles. The row's single angle is the E plane's.
  for (std::size_t i = 0; i < p.ePlane.size(); ++i) {
    table.addRow({p.ePlane[i].angleDeg, p.ePlane[i].gainDbi, p.ePlane[i].relativeDb, p.hPlane[i].gainDbi,
                  p.hPlane[i].relativeDb});
  }
  return table.text();
}

// Numbers go in as doubles, without the rounding to a picture that the text form applies. The
// floor is written along with the samples so that a reader can tell a level held at the floor from
// a calculated one.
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
  document["side_lobe"] = sideLobeJson(f);
  document["e_plane"] = planeJson(p.ePlane);
  document["h_plane"] = planeJson(p.hPlane);
  return jsonText(document);
}

// The figures and the far field come from separate engine calls and must be given the same model,
// geometry, element count and frequency, because groundPlanes measures the field's samples against
// the figures' gain. The far field is a temporary that lasts until groundPlanes returns; the
// samples are plain numbers and do not refer to it.
GroundPlanes planesOverGround(const LoadedDesign& d, const engine::ModelOptions& model, double frequency, double step) {
  const int n = d.design.elementCount;
  return groundPlanes(engine::groundFigures(model, d.geometry, n, frequency),
                      *engine::groundFarField(model, d.geometry, n, frequency), model.ground.elevationDeg, step);
}

std::string groundText(const LoadedDesign& d, const engine::ModelOptions& model, double frequency,
                       const GroundPlanes& p) {
  TextColumns page = heading(d, model, frequency, groundDescription(model));
  const auto figure = [&page](const std::string& name, const std::string& value, const std::string& unit,
                              const std::string& note = {}) { figureLine(page, name, value, unit, note); };
  // This looks at the same setting that planesOverGround passes on as the azimuth's elevation, so
  // the note and the azimuth table agree on the angle.
  const std::string at = model.ground.elevationDeg ? "(at the elevation asked)" : "(at the take-off angle)";
  // dbText serves for an angle here because it merely applies the picture "####.##" and adds no
  // unit.
  figure("Take-off angle", dbText(p.figures.takeOffDeg), "deg", "(the forward lobe's peak elevation)");
  figure("Gain", dbText(p.figures.gainDbi), "dBi", at);
  figure("Front-to-back", dbText(p.figures.frontToBackDb), "dB", at);
  figure("Elevation beamwidth", " " + beamwidthText(p.figures.elevationBeamwidthDeg), "deg", "(half power)");
  page.endLine();
  addGroundPlaneTables(page, p);
  return page.text();
}

// The two planes have different angles and lengths, so they are stacked in one table and told
// apart by the first column. At a step of 5 degrees that is 37 elevation rows followed by 72
// azimuth rows. The ground and height are repeated so that a row can be read alone.
std::string groundCsv(const engine::ModelOptions& model, const GroundPlanes& p) {
  CsvTable table({"plane", "angle_deg", "gain_dbi", "relative_db", "ground", "height_m"});
  const auto rows = [&](const char* plane, const std::vector<engine::PatternSample>& samples) {
    for (const engine::PatternSample& s : samples) {
      table.addRow({std::string(plane), s.angleDeg, s.gainDbi, s.relativeDb, groundKey(model), model.ground.heightM});
    }
  };
  rows("elevation", p.elevation);
  rows("azimuth", p.azimuth);
  return table.text();
}

// The step is a parameter because GroundPlanes does not record it, unlike RadiationPattern, whose
// stepDeg jsonForm uses.
std::string groundJson(const LoadedDesign& d, const engine::ModelOptions& model, double frequency, double step,
                       const GroundPlanes& p) {
  Json document = jsonDocument("pattern");
  document["design"] = designJson(d);
  addModelJson(document, model);
  document["frequency_mhz"] = frequency;
  document["step_deg"] = step;
  document["floor_dbi"] = engine::patternFloorDbi;
  document["take_off_deg"] = p.figures.takeOffDeg;
  document["gain_dbi"] = p.figures.gainDbi;
  document["front_to_back_db"] = p.figures.frontToBackDb;
  document["elevation_beamwidth_deg"] = beamwidthJson(p.figures.elevationBeamwidthDeg);
  document["azimuth_elevation_deg"] = p.azimuthElevationDeg;
  document["elevation_plane"] = planeJson(p.elevation);
  document["azimuth_plane"] = planeJson(p.azimuth);
  return jsonText(document);
}

void runOverGround(const PatternOptions& o, const LoadedDesign& d, Streams& streams, bool picture) {
  // Each call runs the ground calculation again. The table cannot be thinned out from the plots'
  // samples, since its step need not be a multiple of 0.5 degrees: 0.7 is allowed, and so is the
  // finer 0.01.
  const auto planesAt = [&](double step) {
    return guardNumeric(d.where, [&] { return planesOverGround(d, o.model, o.frequency, step); });
  };
  if (picture || o.show) {
    const GroundPlanes p = planesAt(plotStepDeg);
    const draw::GroundPatternData data = groundPatternData(designTitle(d), o.frequency, groundDescription(o.model), p);
    const std::vector<draw::Page> pages{draw::groundPatternPage(data)};
    // Without a picture file an empty target is passed, which counts as standard output, and
    // deliverPicture then skips the file and just shows the page. Passing the real target would
    // make it look for a picture format in a table's name.
    deliverPicture({picture ? o.output.target : OutputTarget{}, o.show}, pages, streams);
    if (picture || o.output.target.toStandardOutput()) return;
  }
  const GroundPlanes p = planesAt(o.step);
  // The forms are listed as text, CSV, JSON, and that order must be kept. The closures refer to p
  // and the arguments by reference, so they have to be called before this function returns.
  writeTable(o.output,
             {[&] { return groundText(d, o.model, o.frequency, p); }, [&] { return groundCsv(o.model, p); },
              [&] { return groundJson(d, o.model, o.frequency, o.step, p); }},
             streams.out);
}

// Carries out the parsed command. With a picture file, as in -o beam.svg, both paths return before
// writeTable, so the table format has no effect; with -o beam.txt the table is written, after the
// plots if --show is given.
void run(const PatternOptions& o, Streams& streams) {
  // -o with a picture's extension draws the plots; any other name takes the table.
  const bool picture = !o.output.target.toStandardOutput() && draw::pictureFormatOf(o.output.target.path);
  const LoadedDesign d = loadFrequencyStudy(o, streams.in);
  // Over ground (the method of moments alone) the elevation and azimuth planes.
  if (o.model.ground.overGround()) {
    runOverGround(o, d, streams, picture);
    return;
  }
  const int n = d.design.elementCount;
  // Builds the far field anew for each step, so --show together with a table file costs two
  // analyses. The ground path has its own calculation and never reaches this one.
  const auto patternAt = [&](double step) {
    return guardNumeric(d.where, [&] {
      return engine::radiationPattern(*engine::modelFarField(o.model, d.geometry, n, o.frequency), step);
    });
  };
  if (picture || o.show) {
    // The page names the source of the currents. Any model other than emf gets the method of
    // moments' wording, so a further model would be labelled that way too.
    const std::vector<draw::Page> pages{
        draw::polarPatternPage({designTitle(d), o.frequency, patternAt(plotStepDeg),
                                o.model.model == engine::AnalysisModel::emf ? "LOBECAD's induced-EMF currents"
                                                                            : "the method of moments' currents"})};
    deliverPicture({picture ? o.output.target : OutputTarget{}, o.show}, pages, streams);
    // --show alone shows the plots only; a table file beside it is still written.
    if (picture || o.output.target.toStandardOutput()) return;
  }
  const engine::RadiationPattern pattern = patternAt(o.step);
  writeTable(o.output,
             {[&] { return textForm(d, o.model, o.frequency, pattern); }, [&] { return csvForm(pattern); },
              [&] { return jsonForm(d, o.model, o.frequency, pattern); }},
             streams.out);
}

}  // namespace

// CLI11 keeps references to the option fields and fills them during parsing, after this function
// has returned. The options object from addSubcommand must therefore outlive this call.
void addPatternCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "pattern",
      "E- and H-plane radiation patterns: beamwidths, front-to-back and front-to-rear, side lobe; over ground "
      "(--height) the elevation pattern through the boom and the azimuth pattern at the take-off angle",
      run);
  addDesignAndFrequency(command, options)->required();
  addPatternStepOption(command, options.step);
  addModelOptions(command, options.model);
  addFormatOption(command, options.output.format);
  addPatternOutputOptions(command, options.output, options.show);
}

}  // namespace lobecad::cli
