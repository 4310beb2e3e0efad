/*
 * Runs a frequency sweep: it asks for the start and increment, analyses the points, prints one row
 * for each and hands over to the centre frequency prompt. A repeat enters at the point loop with
 * the start and increment already in the session. Results travel through the session's result
 * table, which the analysis step fills and the later prompt reads. The closing routine that leads
 * to the element table also serves the optimizer, whose goal and dimension it clears.
 */
#include "studies/sweep.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "engine/analysis.h"
#include "engine/sweep_analysis.h"
#include "engine/sweep_frequencies.h"
#include "studies/analysis_step.h"
#include "studies/centre_frequency.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::studies {

namespace {

constexpr const char* sweepTitle = " Gain, F/B, and impedance vs. Frequency";

void drawScreen(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  ui::normalColors(screen, st.colors);
  screen.clear();
  st.chart.screenTitle = sweepTitle;
  ui::BOR(screen, st.colors);
  ui::TL4(screen, sweepTitle, st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
}

// The start frequency and the increment; false when the user left with Escape.
bool askQuestions(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  const auto ask = [&](int maxLength, const std::string& previous) {
    return ui::GK6(s.io, maxLength, st.chars.numericChars, previous, 3, st.colors);
  };

  for (;;) {
    ui::printAt(screen, 3, 3, "Starting Frequency (mHz) ? ");
    // Only the whole megahertz are proposed: a stored 14.175 shows as 14.
    const double shown = std::floor(core::textToNumber(st.frequency.frequencyText));
    const ui::FieldResult answer = ask(9, core::numberToText(shown));
    if (answer.escaped()) {
      ui::BL2(screen, st.colors, st.files.fileName);
      // Each analysis step overwrites the frequency text with its own point, so leaving here puts
      // the reference frequency back, unless none is set or an optimizer goal is active.
      if (st.frequency.referenceFrequency != 0 && st.optimizer.goal == state::OptimizerGoal::none) {
        st.frequency.frequencyText = core::numberToText(st.frequency.referenceFrequency);
      }
      return false;
    }
    // A text below 1 MHz is proposed as 0, and keeping that is refused by the check below with
    // another prompt.
    const double f = answer.kept() ? shown : core::textToNumber(answer.text);
    st.frequency.referenceFrequency = f;
    st.sweep.startFrequency = f;
    if (f > 0) break;
    ui::BD(s.io);
  }

  // Twenty results fill screen rows 2 to 21, which leaves row 22 for the prompt that follows.
  st.sweep.pointCount = 20;
  for (;;) {
    ui::printAt(screen, 4, 3, "Increment (mHz)? ");
    const ui::FieldResult answer = ask(6, core::numberToText(st.sweep.increment));
    // Escape does not leave the screen at this question; it clears the line and asks again.
    if (answer.escaped()) {
      ui::CL1(screen, 4);
      continue;
    }
    // A kept increment stays the double it was, rather than being read back from its displayed
    // text.
    if (!answer.kept()) st.sweep.increment = core::textToNumber(answer.text);
    return true;
  }
}

// Rows 3 and 4 held the two questions and are about to receive the second and third results, so
// they are cleared first.
void drawHeading(platform::TextScreen& screen, ui::ScreenColors colors) {
  ui::CL1(screen, 3);
  ui::CL1(screen, 4);
  ui::reverseColors(screen, colors);
  ui::printAt(screen, 1, 1, "\xB3");
  ui::printAt(screen, 1, 80, "\xB3");
  ui::printAt(screen, 1, 2, "FREQ (mHz)");
  ui::tabTo(screen, 15);
  screen.print("GAIN (dBi)");
  ui::tabTo(screen, 30);
  screen.print("F/B (dB)");
  ui::tabTo(screen, 45);
  screen.print("IMPEDANCE (ohms)                    ");
  ui::normalColors(screen, colors);
}

// The result of table row `row` on screen row row + 1.
void printRow(platform::TextScreen& screen, int row, const engine::AnalysisResult& result) {
  ui::printInFrameAt(screen, row + 1, 3, core::formatPicture("###.###", result.frequency));
  ui::tabTo(screen, 15);
  ui::printInFrame(screen, core::formatPicture("###.##", result.forwardGainDbi));
  ui::tabTo(screen, 28);
  ui::printInFrame(screen, core::formatPicture("###.##", result.frontToBackDb));
  ui::tabTo(screen, 45);
  ui::printInFrame(screen, result.impedanceText);
  // Ending the line matters beyond layout: after the last row, the centre frequency prompt takes
  // its message row from the cursor.
  screen.newLine();
}

// The points from the start frequency on, then the centre frequency; Escape
// after a point ends at the element table.
state::FlowPoint runPointLoop(state::Session& s) {
  auto& st = s.state;
  const std::vector<double> frequencies =
      engine::sweepFrequencies(st.sweep.startFrequency, st.sweep.increment, st.sweep.pointCount);
  // The points are analysed together first, on threads where that pays; the
  // rows then appear one by one as before, each failure in its point's turn.
  // A design the engine cannot take is left to the first step to refuse.
  const int n = st.design.elementCount;
  // Stays empty for an element count outside the range, and each step then gets a null pointer and
  // analyses its point itself.
  std::vector<engine::SweepPoint> points;
  if (n >= 2 && n <= engine::maxElements) points = engine::analyseSweep(st.geometry, n, frequencies);
  for (std::size_t k = 0; k < frequencies.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    // The step files its result before it polls for Escape, so the row is complete and still gets
    // printed when the user stops.
    const bool escaped = runAnalysisStep(s, row, frequencies[k], points.empty() ? nullptr : &points[k]);
    // The questions stay visible until the first result is there. A failure in the first step
    // leaves the loop before the heading is drawn.
    if (row == 1) drawHeading(s.io.screen, st.colors);
    printRow(s.io.screen, row, st.results.table.row(row));
    if (escaped) return endAtTable(s);
  }
  ui::BD(s.io);
  return runCentreFrequency(s);
}

}  // namespace

// Common end of an interrupted sweep and of a finished optimizer run: it holds the results on
// screen until a key is pressed, then goes to the element table.
state::FlowPoint endAtTable(state::Session& s) {
  ui::BD(s.io);
  ui::waitAnyKey(s.io, s.state.colors);
  // The analysis step chooses its branch by this goal. Left set, it would make a later sweep
  // analyse through the optimizer and ignore the points computed in advance.
  s.state.optimizer.goal = state::OptimizerGoal::none;
  s.state.optimizer.dimension = state::OptimizerDimension::none;
  return state::FlowPoint::tableEditor;
}

state::FlowPoint runSweep(state::Session& s) {
  drawScreen(s);
  if (!askQuestions(s)) return state::FlowPoint::mainMenu;
  return runPointLoop(s);
}

// Sweeps again without questions, from the start frequency and increment in the session. Rows 1 to
// 24 are cleared and row 25 is left as it stands.
state::FlowPoint runSweepRepeat(state::Session& s) {
  auto& st = s.state;
  ui::normalColors(s.io.screen, st.colors);
  for (int row = 1; row <= 24; ++row) ui::CL1(s.io.screen, row);
  st.sweep.pointCount = 20;
  return runPointLoop(s);
}

}  // namespace lobecad::studies
