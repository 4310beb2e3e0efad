#pragma once
// The shared table of analysis results: rows 1 to 20 are sweep points; while the
// optimizer runs, rows 1 to 3 are its three frequencies.
#include <array>
#include <string>

#include "engine/geometry.h"

namespace lobecad::engine {

struct AnalysisResult {
  double frequency = 0;  // MHz, read back from the frequency's text form
  double feedResistance = 0;
  double feedReactance = 0;
  std::string impedanceText;
  double forwardGainDbi = 0;
  double frontToBackDb = 0;
  double matchedResistance = 0;
  double matchedReactance = 0;
  double vswr = 0;
};

struct ResultTable {
  std::array<AnalysisResult, maxElements + 1> rows{};
  AnalysisResult& row(int r) { return rows.at(r); }
  const AnalysisResult& row(int r) const { return rows.at(r); }
};

}  // namespace lobecad::engine
