#pragma once
// The pattern figures as the pattern and compare subcommands print them.
#include <optional>
#include <string>

#include "cli/table_output.h"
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

}  // namespace lobecad::cli
