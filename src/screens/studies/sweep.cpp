#include "studies/sweep.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "engine/sweep_analysis.h"
#include "engine/sweep_frequencies.h"
#include "files/title_bar.h"
#include "studies/analysis_step.h"
#include "studies/centre_frequency.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

namespace {

constexpr const char* sweepTitle = " Gain, F/B, and impedance vs. Frequency";

bool isEscape(const std::string& v) { return v == "\x1b"; }
bool isKeep(const std::string& v) { return v.empty() || v == "\r"; }

void drawScreen(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  st.sweep.resultRow = 1;
  ui::normalColors(screen, st.colors);
  screen.clear();
  st.chart.screenTitle = sweepTitle;
  ui::BOR(screen, st.colors);
  files::TL4(screen, sweepTitle, st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
}

// The start frequency and the increment; false when the user left with Escape.
bool askQuestions(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  const auto ask = [&](int maxLength, const std::string& previous) {
    return ui::GK6(s.io, maxLength, st.chars.numericChars, previous, 3, st.colors).text;
  };

  for (;;) {
    ui::printAt(screen, 3, 3, "Starting Frequency (mHz) ? ");
    const double shown = std::floor(core::textToNumber(st.frequency.frequencyText));
    const std::string answer = ask(9, core::numberToText(shown));
    if (isEscape(answer)) {
      ui::BL2(screen, st.colors, st.files.fileName);
      if (st.frequency.referenceFrequency != 0 && st.optimizer.goal == state::OptimizerGoal::none) {
        st.frequency.frequencyText = core::numberToText(st.frequency.referenceFrequency);
      }
      return false;
    }
    const double f = isKeep(answer) ? shown : core::textToNumber(answer);
    st.frequency.workingFrequency = f;
    st.frequency.referenceFrequency = f;
    st.sweep.startFrequency = f;
    if (f > 0) break;
    ui::BD(s.io);
  }

  st.sweep.pointCount = 20;
  for (;;) {
    ui::printAt(screen, 4, 3, "Increment (mHz)? ");
    const std::string answer = ask(6, core::numberToText(st.sweep.increment));
    if (isEscape(answer)) {
      ui::CL1(screen, 4);
      continue;
    }
    if (!isKeep(answer)) st.sweep.increment = core::textToNumber(answer);
    return true;
  }
}

void drawHeading(state::Session& s) {
  auto& screen = s.io.screen;
  ui::CL1(screen, 3);
  ui::CL1(screen, 4);
  ui::reverseColors(screen, s.state.colors);
  ui::printAt(screen, 1, 1, "\xB3");
  ui::printAt(screen, 1, 80, "\xB3");
  ui::printAt(screen, 1, 2, "FREQ (mHz)");
  ui::tabTo(screen, 15);
  screen.print("GAIN (dBi)");
  ui::tabTo(screen, 30);
  screen.print("F/B (dB)");
  ui::tabTo(screen, 45);
  screen.print("IMPEDANCE (ohms)                    ");
  ui::normalColors(screen, s.state.colors);
}

void printRow(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  const engine::AnalysisResult& row = st.results.table.row(st.sweep.resultRow);
  ui::printInFrameAt(screen, st.sweep.resultRow + 1, 3, core::formatPicture("###.###", row.frequency));
  ui::tabTo(screen, 15);
  ui::printInFrame(screen, core::formatPicture("###.##", row.forwardGainDbi));
  ui::tabTo(screen, 28);
  ui::printInFrame(screen, core::formatPicture("###.##", row.frontToBackDb));
  ui::tabTo(screen, 45);
  ui::printInFrame(screen, row.impedanceText);
  screen.newLine();
}

// The 20 points from workingFrequency on, then the centre frequency; Escape
// after a point ends at the element table.
state::FlowPoint runPointLoop(state::Session& s) {
  auto& st = s.state;
  // The points are analysed together first, on threads where that pays; the
  // rows then appear one by one as before, each failure in its point's turn.
  const int firstRow = st.sweep.resultRow;
  const int n = st.design.elementCount;
  std::vector<engine::SweepPoint> points;
  if (n >= 2 && n <= engine::maxElements && st.sweep.pointCount >= firstRow) {
    points = engine::analyseSweep(
        st.geometry, n,
        engine::sweepFrequencies(st.frequency.workingFrequency, st.sweep.increment, st.sweep.pointCount - firstRow + 1));
  }
  for (;;) {
    const auto index = static_cast<std::size_t>(st.sweep.resultRow - firstRow);
    runAnalysisStep(s, AnalysisEntry::announce, index < points.size() ? &points[index] : nullptr);
    if (st.sweep.resultRow == 1) drawHeading(s);
    printRow(s);
    if (st.sweep.interruptState == state::InterruptState::stop) return endAtTable(s);
    st.frequency.workingFrequency = engine::nextSweepFrequency(st.frequency.workingFrequency, st.sweep.increment);
    ++st.sweep.resultRow;
    if (st.sweep.resultRow > st.sweep.pointCount) break;
  }
  ui::BD(s.io);
  return runCentreFrequency(s);
}

}  // namespace

state::FlowPoint endAtTable(state::Session& s) {
  ui::BD(s.io);
  ui::waitAnyKey(s.io, s.state.colors);
  s.state.sweep.interruptState = state::InterruptState::none;
  s.state.optimizer.goal = state::OptimizerGoal::none;
  s.state.optimizer.dimension = state::OptimizerDimension::none;
  return state::FlowPoint::tableEditor;
}

state::FlowPoint runSweep(state::Session& s) {
  s.state.frequency.workingFrequency = 0;
  s.state.sweep.resultRow = 1;
  drawScreen(s);
  if (!askQuestions(s)) return state::FlowPoint::mainMenu;
  return runPointLoop(s);
}

state::FlowPoint runSweepRepeat(state::Session& s) {
  auto& st = s.state;
  ui::normalColors(s.io.screen, st.colors);
  for (int row = 1; row <= 24; ++row) ui::CL1(s.io.screen, row);
  st.frequency.workingFrequency = st.sweep.startFrequency;
  st.sweep.resultRow = 1;
  st.sweep.pointCount = 20;
  return runPointLoop(s);
}

}  // namespace lobecad::studies
