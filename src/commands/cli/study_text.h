#pragma once
// The text tables of the studies, laid out as the sweep screen lays them out
// (the screen's columns without its side bar), so that a row printed here is
// the row the screen shows.
#include <optional>
#include <string>

#include "cli/text_columns.h"
#include "engine/result_table.h"

namespace lobecad::cli {

// "FREQ (MHz)  GAIN (dBi)  F/B (dB)  IMPEDANCE (ohms)", and `vswrHeading` above
// the VSWR column when there is one.
void studyHeading(TextColumns& page, const std::string& vswrHeading);
// Frequency "###.###", gain and F/B "###.##", the impedance text, and the VSWR
// as the screen pictures it when there is one.
void studyRow(TextColumns& page, const engine::AnalysisResult& row, std::optional<double> vswr);
// As the sweep screen's VSWR column shows it; an infinite VSWR as "inf".
std::string vswrText(double vswr);

}  // namespace lobecad::cli
