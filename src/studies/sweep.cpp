#include "studies/sweep.h"

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "engine/sweep_frequencies.h"
#include "files/title_bar.h"
#include "studies/analysis_step.h"
#include "studies/centre_frequency.h"
#include "studies/print_layout.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

namespace {

constexpr const char* sweepTitle = " Gain, F/B, and impedance vs. Frequency";

bool isEscape(const std::string& v) { return v == "\x1b"; }
bool isKeep(const std::string& v) { return v.empty() || v == "\r"; }

void drawScreen(flow::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  st.sweep.resultRow = 1;
  normalColors(screen, st.colors);
  screen.clear();
  st.chart.screenTitle = sweepTitle;
  ui::BOR(screen, st.colors.fg, st.colors.bg);
  files::TL4(screen, sweepTitle, st.files.currentDirectory, st.colors.fg, st.colors.bg);
  ui::BL2(screen, st.savedRow, st.savedCol, st.colors.fg, st.colors.bg, st.files.fileName);
}

// The start frequency and the increment; false when the user left with Escape.
bool askQuestions(flow::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  const auto ask = [&](int maxLength, std::string previous) {
    int decimals = 3;
    ui::GK6(s.io, st.savedRow, st.savedCol, maxLength, st.chars.numericChars, previous, decimals, st.colors.fg,
            st.colors.bg);
    return previous;
  };

  for (;;) {
    printAt(screen, 3, 3, "Starting Frequency (mHz) ? ");
    const double shown = std::floor(core::textToNumber(st.frequency.frequencyText));
    const std::string answer = ask(9, core::numberToText(shown));
    if (isEscape(answer)) {
      ui::BL2(screen, st.savedRow, st.savedCol, st.colors.fg, st.colors.bg, st.files.fileName);
      if (st.frequency.referenceFrequency != 0 && st.optimizer.goal == 0) {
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
    printAt(screen, 4, 3, "Increment (mHz)? ");
    const std::string answer = ask(6, core::numberToText(st.sweep.increment));
    if (isEscape(answer)) {
      ui::CL1(screen, 4);
      continue;
    }
    if (!isKeep(answer)) st.sweep.increment = core::textToNumber(answer);
    return true;
  }
}

void drawHeading(flow::Session& s) {
  auto& screen = s.io.screen;
  ui::CL1(screen, 3);
  ui::CL1(screen, 4);
  reverseColors(screen, s.state.colors);
  printAt(screen, 1, 1, "\xB3");
  printAt(screen, 1, 80, "\xB3");
  printAt(screen, 1, 2, "FREQ (mHz)");
  tabTo(screen, 15);
  screen.print("GAIN (dBi)");
  tabTo(screen, 30);
  screen.print("F/B (dB)");
  tabTo(screen, 45);
  screen.print("IMPEDANCE (ohms)                    ");
  normalColors(screen, s.state.colors);
}

void printRow(flow::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  const engine::AnalysisResult& row = st.results.table.row(st.sweep.resultRow);
  printInFrameAt(screen, st.sweep.resultRow + 1, 3, core::formatPicture("###.###", row.frequency));
  tabTo(screen, 15);
  ui::printInFrame(screen, core::formatPicture("###.##", row.forwardGainDbi));
  tabTo(screen, 28);
  ui::printInFrame(screen, core::formatPicture("###.##", row.frontToBackDb));
  tabTo(screen, 45);
  ui::printInFrame(screen, row.impedanceText);
  screen.newLine();
}

// The 20 points from workingFrequency on, then the centre frequency; Escape
// after a point ends at the element table.
flow::FlowPoint runPointLoop(flow::Session& s) {
  auto& st = s.state;
  for (;;) {
    runAnalysisStep(s, AnalysisEntry::Announce);
    if (st.sweep.resultRow == 1) drawHeading(s);
    printRow(s);
    if (st.sweep.interruptState == 2) return endAtTable(s);
    st.frequency.workingFrequency = engine::nextSweepFrequency(st.frequency.workingFrequency, st.sweep.increment);
    ++st.sweep.resultRow;
    if (st.sweep.resultRow > st.sweep.pointCount) break;
  }
  ui::BD(s.io);
  return runCentreFrequency(s);
}

}  // namespace

flow::FlowPoint endAtTable(flow::Session& s) {
  ui::BD(s.io);
  ui::waitAnyKey(s.io, s.state.colors);
  s.state.sweep.interruptState = 0;
  s.state.optimizer.goal = 0;
  s.state.optimizer.dimension = 0;
  return flow::FlowPoint::TableEditor;
}

flow::FlowPoint runSweep(flow::Session& s) {
  s.state.frequency.workingFrequency = 0;
  s.state.sweep.resultRow = 1;
  drawScreen(s);
  if (!askQuestions(s)) return flow::FlowPoint::MainMenu;
  return runPointLoop(s);
}

flow::FlowPoint runSweepRepeat(flow::Session& s) {
  auto& st = s.state;
  normalColors(s.io.screen, st.colors);
  for (int row = 1; row <= 24; ++row) ui::CL1(s.io.screen, row);
  st.frequency.workingFrequency = st.sweep.startFrequency;
  st.sweep.resultRow = 1;
  st.sweep.pointCount = 20;
  return runPointLoop(s);
}

}  // namespace lobecad::studies
