#include "charts/chart_flow.h"

#include <string>

#include "charts/smith_chart.h"
#include "ui/field_editor.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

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
  ui::TL4(screen, st.chart.screenTitle, st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
}

enum class Answer { yes, no, escape };

// One key from the yes/no set; Enter counts as yes, and so does Ctrl-Z, which
// is neither of the others.
Answer askYesNo(state::Session& s) {
  const state::ProgramState& st = s.state;
  const ui::FieldResult field = ui::GK6(s.io, 0, st.chars.yesNoChars, "", 0, st.colors);
  if (field.escaped()) return Answer::escape;
  return field.text == "N" ? Answer::no : Answer::yes;
}

void printChartQuestion(platform::TextScreen& screen, ui::ScreenColors c, int row) {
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
  // The row below the centre frequency's prompt.
  const int row = st.sweep.pointCount + 3;
  for (;;) {
    printChartQuestion(screen, st.colors, row);
    const Answer plot = askYesNo(s);
    if (plot == Answer::escape) {
      ui::BD(s.io);
      continue;
    }
    if (plot == Answer::no) {
      ui::CL1(screen, row);
      return state::FlowPoint::chartOptions;
    }
    ui::CL1(screen, row);
    screen.locate(row, 3);
    screen.print("Use Normalized impedance (Y/N) ? ");
    const Answer normalized = askYesNo(s);
    if (normalized == Answer::escape) {
      ui::CL1(screen, row);
      continue;
    }
    st.chart.smithReference =
        normalized == Answer::no ? state::SmithReference::fixed : state::SmithReference::normalized;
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
    case 1: return state::FlowPoint::sweepRepeat;
    case 0:  // Escape
    case 3: redrawFrame(s, " Main Menu"); return state::FlowPoint::mainMenu;
    default:  // "  Hard copy  ", and Ctrl-Z, which is neither of the others
      return state::FlowPoint::hardCopy;
  }
}

}  // namespace lobecad::charts
