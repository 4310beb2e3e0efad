#include "charts/report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "formats/report_text.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::charts {

namespace {

constexpr int headerLength = 60;

}  // namespace

std::vector<std::string> reportLines(const state::ProgramState& state, const core::CalendarTime& now) {
  const auto& results = state.results;
  // The resistance belongs to the reference row; its frequency is the marked one.
  const bool hasReference = results.referenceRow >= 1 && results.referenceRow <= engine::maxElements;
  formats::ReportInput input{
      state.design,
      state.files.fileName,
      state.chart.reportHeader,
      now,
      hasReference ? results.table.row(results.referenceRow).frequency : state.frequency.referenceFrequency,
      results.normalizedResistance,
      {}};
  const int points = std::clamp<int>(state.sweep.pointCount, 0, engine::maxElements);
  for (int k = 1; k <= points; ++k) input.rows.push_back(results.table.row(k));
  return formats::reportLines(input);
}

state::FlowPoint runHardCopy(state::Session& s) {
  platform::TextScreen& screen = s.io.screen;
  state::ProgramState& state = s.state;
  const ui::ScreenColors colors = state.colors;
  ui::normalColors(screen, colors);
  for (int row = 2; row <= 24; ++row) ui::CL1(screen, row);
  screen.locate(3, 3);
  screen.print("Enter Header: ");
  const ui::FieldResult field = ui::GK6(s.io, headerLength, state.chars.textChars, "", 0, colors);
  screen.setCursorVisible(false);
  if (!field.escaped()) {
    state.chart.reportHeader = field.text;
    for (const std::string& line : reportLines(state, s.io.clock.now())) s.io.printer.printLine(line);
    state.chart.reportHeader.clear();
  }
  ui::CL1(screen, 3);
  return state::FlowPoint::chartOptions;
}

}  // namespace lobecad::charts
