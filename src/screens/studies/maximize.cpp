#include "studies/maximize.h"

#include <string>

#include "core/runtime_error.h"
#include "engine/design.h"
#include "engine/vswr.h"
#include "studies/analysis_step.h"
#include "studies/maximize_menus.h"
#include "studies/search_step.h"
#include "studies/sweep.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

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
void drawOptimizerHeadings(platform::TextScreen& screen, ui::ScreenColors colors, const std::string& title,
                           const std::string& lengthUnitLabel) {
  ui::reverseColors(screen, colors);
  ui::printAt(screen, 1, 2, std::string(78, ' '));
  ui::printAt(screen, 1, 3, title);
  ui::printAt(screen, 2, 2, std::string(78, ' '));
  ui::printAt(screen, 2, 2, " Iteration");
  ui::printAt(screen, 2, 13, "Forward Gain (dBi)");
  ui::printAt(screen, 2, 33, "F/B (dB)");
  ui::printAt(screen, 2, 47, "Length (" + lengthUnitLabel + ")");
  ui::printAt(screen, 2, 67, "Impedance");
  ui::normalColors(screen, colors);
}

// The three analyses of a cycle, into table rows 1 to 3: the lower VSWR, the
// maximizing and the upper VSWR frequency. The first cycle announces the
// maximizing frequency on row 1 before its first analysis.
void analyseCycle(state::Session& s) {
  auto& st = s.state;
  const state::FrequencySet& set = st.frequencySet;
  if (st.optimizer.cycle == 1) {
    drawOptimizerHeader(s.io.screen, st.colors, st.optimizer.title, set.maximizingFrequency);
    st.frequency.referenceFrequency = set.maximizingFrequency;
  }
  // Escape is read and drained here, but the search alone decides whether the
  // run goes on.
  for (int index = 1; index <= 3; ++index) runAnalysisStep(s, index, set.byIndex(index));
}

// The cycles: convert the table, analyse at the three frequencies, evaluate
// the VSWR, take a search step; until the search ends.
state::FlowPoint runCycles(state::Session& s) {
  auto& st = s.state;
  auto& o = st.optimizer;
  for (;;) {
    st.sweep.pointCount = 3;
    st.design.toGeometry(st.geometry);
    analyseCycle(s);
    o.hasRun = true;
    const engine::VswrReference ref = engine::evaluateVswr(st.results.table, 3, 2);
    st.results.referenceRow = 2;
    st.results.normalizedResistance = ref.normalizedResistance;
    st.results.shuntReactance = ref.shuntReactance;
    if (searchStep(s) == SearchDecision::Stop) return endAtTable(s);
    ++o.cycle;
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
  ui::TL4(screen, " Maximize design", st.files.currentDirectory, st.colors);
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
  for (const MaximizeMethod& m : maximizeMethods) methodTexts.push_back(m.option);
  int method = 0;
  // Ctrl-Z means nothing here: the menu is simply offered again.
  do {
    method = showMenu(s, "Select Maximizing Method", methodTexts);
  } while (method < 0);
  if (method == 0) return state::FlowPoint::VswrFrequencyPrompts;

  const MaximizeMethod& chosen = maximizeMethods.at(method - 1);
  o.goal = chosen.goal;
  o.goalText = chosen.goalText;
  o.dimension = chosen.dimension;
  o.dimensionText = chosen.dimensionText;

  ui::normalColors(screen, st.colors);
  screen.clear();
  ui::TL4(screen, chosen.option, st.files.currentDirectory, st.colors);
  ui::BOR(screen, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);

  const std::vector<std::string> elements = elementOptions(o.dimension, st.design.elementCount);
  int element = 0;
  do {
    element = showMenu(s, "  Select Element  ", elements);
  } while (element < 0);
  if (element == 0) {
    o.hasRun = false;
    return state::FlowPoint::VswrFrequencies;
  }

  // The spacings' menu starts at the driven element.
  o.element = static_cast<std::int16_t>(o.dimension == state::OptimizerDimension::Length ? element : element + 1);
  o.title = optimizerTitle(elements.at(element - 1), o.dimensionText, o.goalText);
  drawOptimizerHeadings(screen, st.colors, o.title, st.design.lengthUnitLabel);
  o.cycle = 1;
  o.steps = state::SearchSteps::Coarse;

  try {
    return runCycles(s);
  } catch (const core::RuntimeError&) {
    // A trial the engine cannot analyse is no design of the user's: from the
    // second cycle on the table holds a trial, so the starting text goes back.
    if (o.cycle >= 2) {
      st.design.text(o.element, state::tableColumn(o.dimension)) = o.startText;
      st.design.toGeometry(st.geometry);
    }
    // The error handler resumes at the main menu, which must not find the
    // optimizer still running and go on with its analyses.
    o.goal = state::OptimizerGoal::None;
    o.dimension = state::OptimizerDimension::None;
    throw;
  }
}

}  // namespace lobecad::studies
