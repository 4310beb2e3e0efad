#pragma once
// The printed report of a design and its sweep, as lines of at most 80
// columns: the design section (title, header, date, time and file, the element
// table in the design's units), then the frequency section (the normalized
// radiation resistance at the marked frequency and the sweep table).
#include <string>
#include <vector>

#include "core/calendar.h"
#include "engine/design.h"
#include "engine/result_table.h"

namespace lobecad::formats {

struct ReportInput {
  const engine::DesignTable& design;
  std::string fileName;  // empty when the design has none
  std::string header;    // the user's header line, empty for none
  core::CalendarTime now;
  double markedFrequency = 0;  // MHz, of the reference point
  double normalizedResistance = 0;
  std::vector<engine::AnalysisResult> rows;  // the sweep, in order
};

std::vector<std::string> reportLines(const ReportInput& input);

}  // namespace lobecad::formats
