#pragma once
// The text tables of the studies, laid out as the sweep screen lays them out
// (the screen's columns without its side bar), so that a row printed here is
// the row the screen shows.
#include <optional>
#include <string>

#include "core/printer_line.h"
#include "engine/result_table.h"

namespace lobecad::cli {

// "FREQ (mHz)  GAIN (dBi)  F/B (dB)  IMPEDANCE (ohms)", and `vswrHeading` above
// the VSWR column when there is one.
void studyHeading(core::PrinterPage& page, const std::string& vswrHeading);
// Frequency "###.###", gain and F/B "###.##", the impedance text, and the VSWR
// as the screen pictures it when there is one.
void studyRow(core::PrinterPage& page, const engine::AnalysisResult& row, std::optional<double> vswr);
// "##.##" below 100, "###.#" from 100 on.
std::string vswrText(double vswr);

}  // namespace lobecad::cli
