#include "studies/search_step.h"

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/rounding.h"
#include "core/single_constant.h"
#include "core/text_number.h"
#include "ui/screen_colors.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

namespace {

constexpr int firstProgressRow = 3;
constexpr int lastProgressRow = 24;

// Moves rows 4 to 24 up by one and blanks row 24 between the side bars, so that
// the title on row 1 and the column heading on row 2 stay in view.
void scrollProgressTable(platform::TextScreen& screen, ui::ScreenColors colors) {
  for (int row = firstProgressRow; row < lastProgressRow; ++row) {
    for (int col = 1; col <= platform::TextScreen::cols; ++col) {
      const platform::Cell& below = screen.cell(row + 1, col);
      screen.putCell(row, col, below.ch, below.attr);
    }
  }
  const auto blank = static_cast<std::uint8_t>(ui::attributeByte(colors.fg, colors.bg));
  for (int col = 2; col < platform::TextScreen::cols; ++col) screen.putCell(lastProgressRow, col, ' ', blank);
}

// Whole hundredths, as the walk compares objectives. Kept as doubles rather than
// 16-bit integers, so that objectives beyond 327.67 compare alike instead of
// overflowing.
double hundredths(double objective) { return core::roundHalfEven(objective * 100); }

// The impedance in the 18 columns before the first VSWR; a text one longer
// gives up its leading blank rather than the last digit of an exponent.
std::string impedanceField(const std::string& text) {
  if (text.size() > 18 && text.front() == ' ') return text.substr(1, 18);
  return text.substr(0, 18);
}

}  // namespace

void DEL(state::OptimizerState& o, state::SearchSteps steps, state::OptimizerDimension dimension, int direction,
         double& factor) {
  if (steps == state::SearchSteps::coarse) {
    o.lengthStep = core::single(0.01f);
    o.spacingStep = core::single(0.04f);
  } else {
    o.lengthStep = core::single(0.002f);
    o.spacingStep = core::single(0.008f);
  }
  if (dimension == state::OptimizerDimension::length) factor = 1 - direction * o.lengthStep;
  if (dimension == state::OptimizerDimension::spacing) factor = 1 - direction * o.spacingStep;
}

void printProgressLine(state::Session& s, int row, double dimension) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  const auto& table = st.results.table;
  ui::normalColors(screen, st.colors);
  // Each field ends before the next one starts, the last before the side bar.
  ui::printInFrameAt(screen, row, 4, core::fitPicture("###.####", dimension, 11));
  ui::printInFrameAt(screen, row, 15, core::fitPicture("###.##", table.row(2).forwardGainDbi, 12));
  ui::printInFrameAt(screen, row, 27, core::fitPicture("###.##", table.row(2).frontToBackDb, 13));
  ui::printInFrameAt(screen, row, 40, impedanceField(table.row(2).impedanceText));
  ui::printInFrameAt(screen, row, 58, core::fitPicture("###.##", table.row(1).vswr, 8));
  ui::printInFrameAt(screen, row, 66, core::fitPicture("###.##", table.row(2).vswr, 8));
  ui::printInFrameAt(screen, row, 74, core::fitPicture("###.##", table.row(3).vswr, 6));
  if (row >= lastProgressRow) {
    scrollProgressTable(screen, st.colors);
    screen.locate(lastProgressRow, 1);
  } else {
    screen.locate(row + 1, 1);
  }
}

void searchStep(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  auto& o = st.optimizer;
  std::string& entry = st.design.cell(state::tableColumn(o.dimension), o.row);
  const auto setEntry = [&](double value) { entry = core::numberToText(value); };
  // Later lines follow the previous one, wherever the cursor was left.
  const auto progressRow = [&] {
    const int row = screen.cursorRow();
    return row < firstProgressRow ? firstProgressRow : (row > lastProgressRow ? lastProgressRow : row);
  };

  const engine::AnalysisResult& maximizing = st.results.table.row(2);
  o.objective = o.goal == state::OptimizerGoal::forwardGain ? maximizing.forwardGainDbi : maximizing.frontToBackDb;
  o.trialText = entry;
  DEL(o, o.steps, o.dimension, o.stepDirection, o.stepFactor);

  const auto finalStep = [&] {
    if (o.objective < o.startObjective) {
      entry = o.startText;
      ui::reverseColors(screen, st.colors);
      ui::printAt(screen, 24, 20, " No improvement from starting dimension ");
      ui::normalColors(screen, st.colors);
    } else {
      setEntry(core::textToNumber(o.trialText) / o.stepFactor);
    }
    st.sweep.interruptState = state::InterruptState::stop;
  };

  if (o.cycle == 1) {
    o.stepDirection = 1;
    ui::reverseColors(screen, st.colors);
    ui::printAt(screen, 2, 2, std::string(78, ' '));
    ui::printAt(screen, 2, 3, "Dimension");
    ui::printAt(screen, 2, 15, "Gain (dBi)");
    ui::printAt(screen, 2, 27, "F/B (dB)");
    ui::printAt(screen, 2, 42, "Impedance");
    ui::printInFrameAt(screen, 2, 56, core::formatPicture("####.###", st.frequencySet.lowerVswrFrequency));
    ui::printInFrameAt(screen, 2, 64, core::formatPicture("####.###", st.frequencySet.maximizingFrequency));
    ui::printInFrameAt(screen, 2, 72, core::formatPicture("####.###", st.frequencySet.upperVswrFrequency));
    ui::normalColors(screen, st.colors);
    DEL(o, o.steps, o.dimension, 1, o.stepFactor);
    o.startObjective = o.objective;
    o.startText = o.trialText;
    o.shownText = o.trialText;
    printProgressLine(s, firstProgressRow, core::textToNumber(o.shownText));
    st.sweep.interruptState = state::InterruptState::anotherCycle;
    setEntry(core::textToNumber(entry) * o.stepFactor);
    return;
  }

  if (o.cycle == 2) {
    if (o.objective < o.startObjective) {
      // The smaller trial is worse: go the other way, one coarse step above the start.
      o.lastObjective = o.objective;
      o.shownText = o.trialText;
      printProgressLine(s, progressRow(), core::textToNumber(o.shownText));
      o.stepDirection = -1;
      DEL(o, o.steps, o.dimension, o.stepDirection, o.stepFactor);
      setEntry(core::textToNumber(o.shownText) * o.stepFactor * o.stepFactor);
      st.sweep.interruptState = state::InterruptState::anotherCycle;
    } else if (o.objective > o.startObjective) {
      o.lastObjective = o.objective;
      o.shownText = o.trialText;
      printProgressLine(s, progressRow(), core::textToNumber(o.shownText));
      setEntry(core::textToNumber(o.shownText) * o.stepFactor);
      st.sweep.interruptState = state::InterruptState::anotherCycle;
    } else {
      setEntry(core::textToNumber(o.trialText) / o.stepFactor);
      st.sweep.interruptState = state::InterruptState::stop;
    }
    return;
  }

  if (hundredths(o.lastObjective) == hundredths(o.objective)) {
    setEntry(core::textToNumber(o.trialText) / o.stepFactor);
    finalStep();
  } else if (o.objective > o.lastObjective) {
    printProgressLine(s, progressRow(), core::textToNumber(o.trialText));
    setEntry(core::textToNumber(entry) * o.stepFactor);
    st.sweep.interruptState = state::InterruptState::anotherCycle;
    o.lastObjective = o.objective;
  } else if (o.steps == state::SearchSteps::coarse) {
    // One step past the best point: back a quarter coarse step behind it, then fine steps.
    setEntry(core::textToNumber(o.trialText) / (std::sqrt(std::sqrt(o.stepFactor)) * o.stepFactor));
    o.steps = state::SearchSteps::fine;
    o.lastObjective = -99;
    DEL(o, state::SearchSteps::fine, o.dimension, o.stepDirection, o.stepFactor);
    st.sweep.interruptState = state::InterruptState::anotherCycle;
    --o.cycle;
  } else {
    finalStep();
  }
}

}  // namespace lobecad::studies
