#pragma once
// Options and descriptions that the studies share: frequencies, the line
// impedance, the design's title and its JSON form.
#include <CLI/CLI.hpp>
#include <string>

#include "cli/design_input.h"
#include "cli/table_output.h"
#include "engine/analysis_model.h"

namespace lobecad::cli {

// A frequency in MHz, above 0 as the screens require.
CLI::Option* addFrequencyOption(CLI::App& command, const std::string& names, double& value, const std::string& help);
// --z0 OHMS, the line impedance the VSWR and return loss are taken against (default 50).
CLI::Option* addLineImpedanceOption(CLI::App& command, double& z0);

struct BandRange {
  double low = 0;
  double high = 0;
};
// "LOW:HIGH" in MHz, above 0, low to high; a usage error at `where` otherwise.
BandRange parseBandRange(const std::string& text, const std::string& where);
// --band LOW:HIGH (required) and --points N (1 to 20, 5 by default) of the band studies.
void addBandOptions(CLI::App& command, std::string& band, int& points);

// What the single-frequency studies (analyse, pattern, compare) share.
struct FrequencyStudyOptions {
  std::string design;
  double frequency = 0;
  engine::ModelOptions model;
  OutputOptions output;
};
// DESIGN.INP and -f MHZ; the frequency's option, which a study may require.
CLI::Option* addDesignAndFrequency(CLI::App& command, FrequencyStudyOptions& options);
// Refuses a clash of the model's options and an output file that cannot be
// written, then loads the design and checks it at the frequency.
LoadedDesign loadFrequencyStudy(const FrequencyStudyOptions& options, std::istream& standardInput);

// "144.300": a frequency in MHz as the screens show it, without leading blanks.
std::string mhzText(double frequency);
// A number's shortest text without the sign's blank: "50", "52.5".
std::string plainNumber(double value);

// "16EL2M.INP: at 144.300 MHz", or with `what` "16EL2M.INP: VSWR at ...":
// where a message about one frequency of the design comes from.
std::string whereAt(const LoadedDesign& design, double frequency, const std::string& what = {});

// "16EL2M.INP: 16 element Yagi, M" or "standard input: ...".
std::string designTitle(const LoadedDesign& design);
// {"file": ..., "element_count": ..., "unit_code": ..., "length_unit": ..., "diameter_unit": ...}
Json designJson(const LoadedDesign& design);

}  // namespace lobecad::cli
