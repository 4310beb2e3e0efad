/*
 * Writes the study table one line per call onto the caller's page, at fixed columns. The heading
 * and the row hold their positions separately, so a column moved in one must be moved in the
 * other.
 */
#include "cli/study_text.h"

#include <cmath>

#include "core/picture.h"
#include "engine/vswr.h"

namespace lobecad::cli {

void studyHeading(TextColumns& page, const std::string& vswrHeading) {
  page.at(1, "FREQ (MHz)");
  page.at(14, "GAIN (dBi)");
  page.at(29, "F/B (dB)");
  page.at(44, "IMPEDANCE (ohms)");
  if (!vswrHeading.empty()) page.at(68, vswrHeading);
  page.endLine();
}

// NaN shows as inf as well, because isfinite refuses both.
std::string vswrText(double vswr) { return std::isfinite(vswr) ? engine::vswrColumnText(vswr) : "  inf"; }

void studyRow(TextColumns& page, const engine::AnalysisResult& row, std::optional<double> vswr) {
  page.at(2, core::formatPicture("###.###", row.frequency));
  page.at(14, core::formatPicture("###.##", row.forwardGainDbi));
  page.at(27, core::formatPicture("###.##", row.frontToBackDb));
  page.at(44, row.impedanceText);
  if (vswr) page.at(67, vswrText(*vswr));
  page.endLine();
}

}  // namespace lobecad::cli
