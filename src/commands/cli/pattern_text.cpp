#include "cli/pattern_text.h"

#include "core/picture.h"

namespace lobecad::cli {

const char* planeName(engine::PatternPlane plane) { return plane == engine::PatternPlane::e ? "E" : "H"; }

std::string beamwidthText(const std::optional<double>& degrees) {
  return degrees ? core::formatPicture("###.#", *degrees) : "  none";
}

Json lobeJson(const engine::PatternLobe& lobe) {
  return Json{{"plane", planeName(lobe.plane)}, {"angle_deg", lobe.angleDeg}, {"gain_dbi", lobe.gainDbi}};
}

Json beamwidthJson(const std::optional<double>& degrees) { return degrees ? Json(*degrees) : Json(nullptr); }

}  // namespace lobecad::cli
