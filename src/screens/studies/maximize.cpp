#include "studies/maximize.h"

#include <string>

#include "core/runtime_error.h"
#include "engine/design.h"
#include "engine/vswr.h"
#include "files/title_bar.h"
#include "studies/analysis_step.h"
#include "studies/maximize_menus.h"
#include "studies/search_step.h"
#include "studies/sweep.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

namespace {

int showMenu(state::Session& s, const std::string& title, std::vector<std::string> options) {
  ui::Menu menu;
  menu.title = title;
  menu.options = std::move(options);
  menu.position = "0";
  menu.frameStyle = 1;
  return ui::PM5(s.io, menu, s.state.colors, s.state.colors);
}

// Row 1 with the title, row 2 with the set-up heading.
void drawOptimizerHeadings(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  ui::reverseColors(screen, st.colors);
  ui::printAt(screen, 1, 2, std::string(78, ' '));
  ui::printAt(screen, 1, 3, st.optimizer.title);
  ui::printAt(screen, 2, 2, std::string(78, ' '));
  ui::printAt(screen, 2, 2, " Iteration");
  ui::printAt(screen, 2, 13, "Forward Gain (dBi)");
  ui::printAt(screen, 2, 33, "F/B (dB)");
  ui::printAt(screen, 2, 47, "Length (" + st.design.lengthUnitLabel + ")");
  ui::printAt(screen, 2, 67, "Impedance");
  ui::normalColors(screen, st.colors);
}

// The cycles: convert the table, analyse at the lower VSWR, the maximizing and
// the upper VSWR frequency, evaluate the VSWR, take a search step; until the
// search ends.
state::FlowPoint runCycles(state::Session& s) {
  auto& st = s.state;
  auto& o = st.optimizer;
  for (;;) {
    st.frequency.workingFrequency = st.frequencySet.lowerVswrFrequency;
    st.sweep.pointCount = 3;
    st.sweep.interruptState = state::InterruptState::none;
    engine::convertDesign(st.design, st.geometry);
    runAnalysisStep(s, o.cycle == 1 ? AnalysisEntry::announce : AnalysisEntry::frequency);
    for (;;) {
      ++o.frequencyIndex;
      st.frequency.workingFrequency = st.frequencySet.byIndex(o.frequencyIndex);
      if (o.frequencyIndex >= 4) break;
      runAnalysisStep(s, AnalysisEntry::frequency);
    }
    o.hasRun = true;
    const engine::VswrReference ref = engine::evaluateVswr(st.results.table, 3, 2);
    st.results.referenceRow = 2;
    st.results.normalizedResistance = ref.normalizedResistance;
    st.results.shuntReactance = ref.shuntReactance;
    searchStep(s);
    if (st.sweep.interruptState == state::InterruptState::stop) return endAtTable(s);
    ++o.cycle;
    o.frequencyIndex = 1;
  }
}

}  // namespace

state::FlowPoint runMaximizeScreen(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  ui::normalColors(screen, st.colors);
  screen.clear();
  ui::BOR(screen, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
  files::TL4(screen, " Maximize design", st.files.currentDirectory, st.colors);
  ui::reverseColors(screen, st.colors);
  screen.locate(25, 25);
  screen.setCursorVisible(false);
  screen.print("<ESC> to change VSWR limits");
  ui::normalColors(screen, st.colors);
  return runMaximizeMethodMenu(s);
}

state::FlowPoint runMaximizeMethodMenu(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  auto& o = st.optimizer;

  std::vector<std::string> methodTexts;
  methodTexts.reserve(std::size(maximizeMethods));
  for (const MaximizeMethod& m : maximizeMethods) methodTexts.push_back(m.option);
  int method = 0;
  // Ctrl-Z means nothing here: the menu is simply offered again.
  do {
    method = showMenu(s, "Select Maximizing Method", methodTexts);
  } while (method < 0);
  if (method == 0) return state::FlowPoint::vswrFrequencyPrompts;

  const MaximizeMethod& chosen = maximizeMethods.at(method - 1);
  o.goal = chosen.goal;
  o.goalText = chosen.goalText;
  o.dimension = chosen.dimension;
  o.dimensionText = chosen.dimensionText;

  ui::normalColors(screen, st.colors);
  screen.clear();
  files::TL4(screen, chosen.option, st.files.currentDirectory, st.colors);
  ui::BOR(screen, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);

  const std::vector<std::string> elements = elementOptions(o.dimension, st.design.elementCount);
  int element = 0;
  do {
    element = showMenu(s, "  Select Element  ", elements);
  } while (element < 0);
  if (element == 0) {
    o.hasRun = false;
    return state::FlowPoint::vswrFrequencies;
  }

  o.row = static_cast<std::int16_t>(o.dimension == state::OptimizerDimension::length ? element + 1 : element + 2);
  o.title = optimizerTitle(elements.at(element - 1), o.dimensionText, o.goalText);
  drawOptimizerHeadings(s);
  o.cycle = 1;
  st.sweep.resultRow = 1;
  o.frequencyIndex = 1;
  o.steps = state::SearchSteps::coarse;

  try {
    return runCycles(s);
  } catch (const core::RuntimeError&) {
    // A trial the engine cannot analyse is no design of the user's: from the
    // second cycle on the table holds a trial, so the starting text goes back.
    if (o.cycle >= 2) {
      st.design.cell(state::tableColumn(o.dimension), o.row) = o.startText;
      engine::convertDesign(st.design, st.geometry);
    }
    // The error handler resumes at the main menu, which must not find the
    // optimizer still running and go on with its analyses.
    o.goal = state::OptimizerGoal::none;
    o.dimension = state::OptimizerDimension::none;
    st.sweep.interruptState = state::InterruptState::none;
    throw;
  }
}

}  // namespace lobecad::studies
