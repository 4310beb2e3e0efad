#pragma once
// The pattern figures as the pattern and compare subcommands print them.
#include <optional>
#include <string>
#include <vector>

#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "draw/ground_pattern.h"
#include "engine/analysis_model.h"
#include "engine/pattern.h"

namespace lobecad::cli {

// "E" or "H".
const char* planeName(engine::PatternPlane plane);
// A beamwidth in degrees with the picture "###.#", or "none".
std::string beamwidthText(const std::optional<double>& degrees);
// {"plane": "E", "angle_deg": ..., "gain_dbi": ...}
Json lobeJson(const engine::PatternLobe& lobe);
// A beamwidth, or null when the plane never falls to half power.
Json beamwidthJson(const std::optional<double>& degrees);
// A level in dB with the picture "####.##".
std::string dbText(double value);
// "(E-plane at  75.6 deg)"
std::string lobeText(const engine::PatternLobe& lobe);

// The largest side lobe's line of a figure list: its level below the main lobe
// and where, or none.
struct FigureText {
  std::string value;
  std::string unit;
  std::string note;
};
FigureText sideLobeFigure(const engine::PatternFigures& f);
// The largest side lobe with its level below the main lobe, or null.
Json sideLobeJson(const engine::PatternFigures& f);

// The E- and H-plane samples side by side, each gain in dBi and against the
// forward gain, under their heading.
void addPlaneTable(TextColumns& page, const engine::RadiationPattern& p);
// [{"angle_deg", "gain_dbi", "relative_db"}, ...]
Json planeJson(const std::vector<engine::PatternSample>& samples);

// Over ground: the elevation in the vertical plane through the boom (0 to
// 180, past 90 towards the back) and the azimuth (0 to 360 exclusive) at the
// take-off angle or the elevation asked, against the figures' gain.
struct GroundPlanes {
  engine::GroundFigures figures;
  double azimuthElevationDeg = 0;
  std::vector<engine::PatternSample> elevation;
  std::vector<engine::PatternSample> azimuth;
};
GroundPlanes groundPlanes(const engine::GroundFigures& figures, const engine::GroundPattern& field,
                          std::optional<double> elevationDeg, double step);
// The elevation and the azimuth table, one under the other.
void addGroundPlaneTables(TextColumns& page, const GroundPlanes& p);
// The ground pattern page's data: the planes and their figures under this
// title and ground.
draw::GroundPatternData groundPatternData(std::string title, double frequencyMhz, std::string ground,
                                          const GroundPlanes& p);

// --step DEG, the angle between the pattern table's rows (5 by default).
void addPatternStepOption(CLI::App& command, double& step);
// -o FILE (the polar plots for .svg, .png and .pdf, the table otherwise),
// --force, and --show (the polar plots in this terminal).
void addPatternOutputOptions(CLI::App& command, OutputOptions& output, bool& show);

}  // namespace lobecad::cli
