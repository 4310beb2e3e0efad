/*
 * Turns pattern figures and samples into fixed-width text and JSON values, samples the two planes
 * over ground, and declares the pattern's step and output options. The text helpers rely on number
 * pictures of constant width, so the column positions in the tables and the spaces inside the
 * strings belong together. groundPlanes does the numerical work: it queries the field along both
 * planes, and its result then feeds the text tables, planeJson and groundPatternData.
 */
#include "cli/pattern_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cli/number_options.h"
#include "core/picture.h"

namespace lobecad::cli {

const char* planeName(engine::PatternPlane plane) { return plane == engine::PatternPlane::e ? "E" : "H"; }

// The word is padded to end one place beyond the five characters of "###.#"; with the space that
// the figure lists put in front, it fills the seven columns of a dB value.
std::string beamwidthText(const std::optional<double>& degrees) {
  return degrees ? core::formatPicture("###.#", *degrees) : "  none";
}

Json lobeJson(const engine::PatternLobe& lobe) {
  return Json{{"plane", planeName(lobe.plane)}, {"angle_deg", lobe.angleDeg}, {"gain_dbi", lobe.gainDbi}};
}

// Both arms are made Json because the conditional needs a common type. A missing width stays null
// and cannot be mistaken for a width of zero.
Json beamwidthJson(const std::optional<double>& degrees) { return degrees ? Json(*degrees) : Json(nullptr); }

std::string dbText(double value) { return core::formatPicture("####.##", value); }

// No space is typed after "at" because the six-character picture supplies it: 75.6 brings two
// leading blanks and 120.0 brings one.
std::string lobeText(const engine::PatternLobe& lobe) {
  return std::string("(") + planeName(lobe.plane) + "-plane at" + core::formatPicture("####.#", lobe.angleDeg) +
         " deg)";
}

// sideLobeDb is read only when there is a side lobe. The word for none is padded to dbText's seven
// characters, and its unit is left empty.
FigureText sideLobeFigure(const engine::PatternFigures& f) {
  if (f.sideLobe) return {dbText(f.sideLobeDb), "dB", lobeText(*f.sideLobe)};
  return {"   none", "", "(no lobe of the front half besides the main one)"};
}

Json sideLobeJson(const engine::PatternFigures& f) {
  if (!f.sideLobe) return nullptr;
  Json side = lobeJson(*f.sideLobe);
  side["relative_db"] = f.sideLobeDb;
  return side;
}

void addPlaneTable(TextColumns& page, const engine::RadiationPattern& p) {
  page.at(1, "ANGLE (deg)");
  page.at(14, "E-PLANE (dBi)");
  page.at(29, "(dB)");
  page.at(36, "H-PLANE (dBi)");
  page.at(51, "(dB)");
  page.endLine();
  // As in the CSV form, hPlane is read with ePlane's index and must not be shorter.
  for (std::size_t i = 0; i < p.ePlane.size(); ++i) {
    page.at(1, core::formatPicture("#####.##", p.ePlane[i].angleDeg));
    page.at(14, core::formatPicture("########.##", p.ePlane[i].gainDbi));
    // The number starts three columns before its heading so that both end at column 32; the H
    // plane's pair likewise ends at 54.
    page.at(26, core::formatPicture("####.##", p.ePlane[i].relativeDb));
    page.at(36, core::formatPicture("########.##", p.hPlane[i].gainDbi));
    page.at(48, core::formatPicture("####.##", p.hPlane[i].relativeDb));
    page.endLine();
  }
}

Json planeJson(const std::vector<engine::PatternSample>& samples) {
  // Starting from an explicit array makes an empty plane come out as [] and not as null.
  Json plane = Json::array();
  for (const engine::PatternSample& s : samples) {
    plane.push_back(Json{{"angle_deg", s.angleDeg}, {"gain_dbi", s.gainDbi}, {"relative_db", s.relativeDb}});
  }
  return plane;
}

draw::GroundPatternData groundPatternData(std::string title, double frequencyMhz, std::string ground,
                                          const GroundPlanes& p) {
  draw::GroundPatternData data;
  data.title = std::move(title);
  data.frequencyMhz = frequencyMhz;
  data.ground = std::move(ground);
  data.elevation = p.elevation;
  data.azimuth = p.azimuth;
  data.takeOffDeg = p.figures.takeOffDeg;
  data.gainDbi = p.figures.gainDbi;
  data.frontToBackDb = p.figures.frontToBackDb;
  data.elevationBeamwidthDeg = p.figures.elevationBeamwidthDeg;
  return data;
}

GroundPlanes groundPlanes(const engine::GroundFigures& figures, const engine::GroundPattern& field,
                          std::optional<double> elevationDeg, double step) {
  GroundPlanes p;
  p.figures = figures;
  p.azimuthElevationDeg = elevationDeg.value_or(figures.takeOffDeg);
  const double reference = figures.gainDbi;
  // Takes the direction to query and, separately, the angle to record, since the two differ behind
  // the zenith. The gain is a power ratio: 10 gives 10 dBi. Zero has no logarithm, so anything not
  // above zero gets the floor. The relative level is taken after flooring, so its lowest value is
  // the floor minus the reference.
  const auto sample = [&](double elevation, double azimuth, double angle) {
    const double g = field.gain(elevation, azimuth);
    const double dbi = g > 0 ? std::max(engine::patternFloorDbi, 10 * std::log10(g)) : engine::patternFloorDbi;
    return engine::PatternSample{angle, dbi, dbi - reference};
  };
  // The small addition keeps a quotient that rounding left just under a whole number from losing
  // its last step. A step of 5 gives 36 steps and 37 samples.
  const int elevationSteps = static_cast<int>(std::floor(180 / step + 1e-9));
  for (int i = 0; i <= elevationSteps; ++i) {
    // Multiplying avoids the error that repeated adding would build up. At 120, the field is asked
    // for elevation 60 at azimuth 180, and the sample keeps the angle 120.
    const double e = i * step;
    // Past the zenith the plane turns to the back: azimuth 180.
    p.elevation.push_back(e <= 90 ? sample(e, 0, e) : sample(180 - e, 180, e));
  }
  // A step that does not divide 180 stops short: 7 ends at 175, so the rear horizon is added. The
  // loop has stored at least the sample at 0, so back() is valid.
  if (p.elevation.back().angleDeg < 180) p.elevation.push_back(sample(0, 180, 180));
  // Rounding up covers the circle without repeating 0 as 360: a step of 5 gives 72 samples up to
  // 355, and 7 gives 52 up to 357. The small subtraction stops a quotient just over a whole number
  // from adding one more.
  const int azimuthSteps = static_cast<int>(std::ceil(360 / step - 1e-9));
  for (int i = 0; i < azimuthSteps; ++i) p.azimuth.push_back(sample(p.azimuthElevationDeg, i * step, i * step));
  return p;
}

namespace {

// One plane's samples under their heading: the angle, the gain and the gain
// against the reference.
void addSampleTable(TextColumns& page, const std::string& angle, const std::string& note,
                    const std::vector<engine::PatternSample>& samples) {
  page.at(1, angle);
  page.at(18, "GAIN (dBi)");
  page.at(32, "(dB)");
  page.at(40, note);
  page.endLine();
  for (const engine::PatternSample& s : samples) {
    page.at(1, core::formatPicture("#####.##", s.angleDeg));
    page.at(18, core::formatPicture("#######.##", s.gainDbi));
    page.at(29, core::formatPicture("####.##", s.relativeDb));
    page.endLine();
  }
}

}  // namespace

void addGroundPlaneTables(TextColumns& page, const GroundPlanes& p) {
  addSampleTable(page, "ELEVATION (deg)", "(elevation past 90: towards the back)", p.elevation);
  page.endLine();
  addSampleTable(page, "AZIMUTH (deg)",
                 "(at" + core::formatPicture("###.##", p.azimuthElevationDeg) + " deg elevation)", p.azimuth);
}

void addPatternStepOption(CLI::App& command, double& step) {
  addNumberOption(command, "--step", step, "The angle between the table's rows, in degrees (0.01 to 90)")
      ->check(CLI::Validator(
          [](std::string& text) {
            // CLI11 takes an empty string as acceptance and any other as the error. The lower
            // limit also keeps groundPlanes from dividing by zero. The message and the help spell
            // the limits out, so they must follow the engine's constants.
            const double v = numberValue(text);
            return v >= engine::minPatternStepDeg && v <= engine::maxPatternStepDeg
                       ? std::string()
                       : "must be 0.01 to 90 degrees, not " + text;
          },
          ""))
      ->type_name("DEG")
      ->default_str("5");
}

// The file's extension is not judged here; the command decides later whether the name means plots
// or a table. One target serves both, so --force applies to either.
void addPatternOutputOptions(CLI::App& command, OutputOptions& output, bool& show) {
  command
      .add_option("-o,--output", output.target.path,
                  "Write the polar plots to FILE.svg, FILE.png or FILE.pdf, or the table to any other FILE")
      ->type_name("FILE")
      ->check(fileNameValidator());
  command.add_flag("--force", output.target.force, "Write over an existing output file");
  command.add_flag("--show", show,
                   "Draw the polar plots in this terminal (kitty or sixel graphics where it has them, braille "
                   "otherwise; LOBECAD_GRAPHICS=kitty|sixel|braille forces one)");
}

}  // namespace lobecad::cli
