/*
 * Lays out the studies' text table on a printer page, one heading and then a row per result.
 * Heading and rows set their columns separately, so a column moved in one must be moved in the
 * other.
 */
#include "cli/study_text.h"

#include "core/picture.h"

namespace lobecad::cli {

void studyHeading(core::PrinterPage& page, const std::string& vswrHeading) {
  page.print("FREQ (mHz)");
  page.tab(14);
  page.print("GAIN (dBi)");
  page.tab(29);
  page.print("F/B (dB)");
  page.tab(44);
  page.print("IMPEDANCE (ohms)");
  if (!vswrHeading.empty()) {
    page.tab(68);
    page.print(vswrHeading);
  }
  page.endLine();
}

std::string vswrText(double vswr) { return core::formatPicture(vswr < 100 ? "##.##" : "###.#", vswr); }

void studyRow(core::PrinterPage& page, const engine::AnalysisResult& row, std::optional<double> vswr) {
  page.tab(2);
  page.print(core::formatPicture("###.###", row.frequency));
  page.tab(14);
  page.print(core::formatPicture("###.##", row.forwardGainDbi));
  page.tab(27);
  page.print(core::formatPicture("###.##", row.frontToBackDb));
  page.tab(44);
  page.print(row.impedanceText);
  // A row without a VSWR ends after the impedance, matching a heading made with an empty
  // vswrHeading.
  if (vswr) {
    page.tab(67);
    page.print(vswrText(*vswr));
  }
  page.endLine();
}

}  // namespace lobecad::cli
