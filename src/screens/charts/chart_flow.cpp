#include "charts/chart_flow.h"

#include <string>

#include "charts/smith_chart.h"
#include "files/title_bar.h"
#include "ui/field_editor.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"

namespace lobecad::charts {

namespace {

// The clear screen with side bars, title bar and status bar in the configured colours.
void redrawFrame(state::Session& s, const std::string& title) {
  state::ProgramState& st = s.state;
  platform::TextScreen& screen = s.io.screen;
  ui::normalColors(screen, st.colors);
  st.chart.screenTitle = title;
  screen.clear();
  ui::BOR(screen, st.colors);
  files::TL4(screen, st.chart.screenTitle, st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
}

// One key from the yes/no set; Enter counts as yes.
std::string askYesNo(state::Session& s) {
  state::ProgramState& st = s.state;
  const ui::FieldResult field = ui::GK6(s.io, 0, st.chars.yesNoChars, "", 0, st.colors);
  if (field.text == "\r") return "Y";
  return field.text;
}

void printChartQuestion(state::Session& s, int row) {
  platform::TextScreen& screen = s.io.screen;
  const ui::ScreenColors c = s.state.colors;
  screen.locate(row, 3);
  auto part = [&](const char* text, bool reversed) {
    if (reversed)
      ui::reverseColors(screen, c);
    else
      ui::normalColors(screen, c);
    screen.print(text);
  };
  part("Plot SMITH Chart (", false);
  part("Y", true);
  part("/", false);
  part("N", true);
  part(")? ", false);
}

}  // namespace

state::FlowPoint runChartPrompt(state::Session& s) {
  state::ProgramState& st = s.state;
  platform::TextScreen& screen = s.io.screen;
  const int row = st.sweep.resultRow + 2;
  for (;;) {
    printChartQuestion(s, row);
    const std::string plot = askYesNo(s);
    if (plot == "\x1b") {
      ui::BD(s.io);
      continue;
    }
    if (plot == "N") {
      ui::CL1(screen, row);
      return state::FlowPoint::chartOptions;
    }
    ui::CL1(screen, row);
    screen.locate(row, 3);
    screen.print("Use Normalized impedance (Y/N) ? ");
    const std::string normalized = askYesNo(s);
    if (normalized == "\x1b") {
      ui::CL1(screen, row);
      continue;
    }
    st.chart.smithReference = normalized == "N" ? state::SmithReference::fixed : state::SmithReference::normalized;
    break;
  }
  ui::CL1(screen, row);
  drawSmithChart(s.io, st.files.fileName, st.results.table, st.chart.smithX, st.chart.smithY, st.sweep.pointCount,
                 st.results.normalizedResistance, st.results.referenceRow,
                 st.chart.smithReference == state::SmithReference::normalized);
  redrawFrame(s, " Select Option");
  return state::FlowPoint::chartOptions;
}

state::FlowPoint runChartOptions(state::Session& s) {
  state::ProgramState& st = s.state;
  const ui::Menu menu{"Options", {"  Repeat     ", "  Hard copy  ", "  Main menu  "}, "0", 1};
  switch (ui::PM5(s.io, menu, st.colors, st.colors)) {
    case 1:
      return state::FlowPoint::sweepRepeat;
    case 0:  // Escape
    case 3:
      st.sweep.resultRow = 0;
      redrawFrame(s, " Main Menu");
      return state::FlowPoint::mainMenu;
    default:  // "  Hard copy  ", and Ctrl-Z, which is neither of the others
      return state::FlowPoint::hardCopy;
  }
}

}  // namespace lobecad::charts
