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

void printProgressLine(platform::TextScreen& screen, ui::ScreenColors colors, const engine::ResultTable& table, int row,
                       double dimension) {
  ui::normalColors(screen, colors);
  // Each field ends before the next one starts, the last before the side bar.
  ui::printInFrameAt(screen, row, 4, core::fitPicture("###.####", dimension, 11));
  ui::printInFrameAt(screen, row, 15, core::fitPicture("###.##", table.row(2).forwardGainDbi, 12));
  ui::printInFrameAt(screen, row, 27, core::fitPicture("###.##", table.row(2).frontToBackDb, 13));
  ui::printInFrameAt(screen, row, 40, impedanceField(table.row(2).impedanceText));
  ui::printInFrameAt(screen, row, 58, core::fitPicture("###.##", table.row(1).vswr, 8));
  ui::printInFrameAt(screen, row, 66, core::fitPicture("###.##", table.row(2).vswr, 8));
  ui::printInFrameAt(screen, row, 74, core::fitPicture("###.##", table.row(3).vswr, 6));
  if (row >= lastProgressRow) {
    scrollProgressTable(screen, colors);
    screen.locate(lastProgressRow, 1);
  } else {
    screen.locate(row + 1, 1);
  }
}

namespace {

// Row 2 once the search has its first result: the progress table's columns
// with the three frequencies over the VSWR columns.
void drawProgressHeading(platform::TextScreen& screen, ui::ScreenColors colors, const state::FrequencySet& set) {
  ui::reverseColors(screen, colors);
  ui::printAt(screen, 2, 2, std::string(78, ' '));
  ui::printAt(screen, 2, 3, "Dimension");
  ui::printAt(screen, 2, 15, "Gain (dBi)");
  ui::printAt(screen, 2, 27, "F/B (dB)");
  ui::printAt(screen, 2, 42, "Impedance");
  ui::printInFrameAt(screen, 2, 56, core::formatPicture("####.###", set.lowerVswrFrequency));
  ui::printInFrameAt(screen, 2, 64, core::formatPicture("####.###", set.maximizingFrequency));
  ui::printInFrameAt(screen, 2, 72, core::formatPicture("####.###", set.upperVswrFrequency));
  ui::normalColors(screen, colors);
}

// One decision of the search, on the cycle's results: the trial dimension
// is the element table's entry, which each step rewrites with the next trial.
class Search {
 public:
  explicit Search(state::Session& s)
      : screen_(s.io.screen),
        st_(s.state),
        o_(s.state.optimizer),
        entry_(s.state.design.text(o_.element, state::tableColumn(o_.dimension))) {}

  SearchDecision decide() {
    const engine::AnalysisResult& maximizing = st_.results.table.row(2);
    o_.objective = o_.goal == state::OptimizerGoal::forwardGain ? maximizing.forwardGainDbi : maximizing.frontToBackDb;
    o_.trialText = entry_;
    DEL(o_, o_.steps, o_.dimension, o_.stepDirection, o_.stepFactor);
    if (o_.cycle == 1) {
      start();
    } else if (o_.cycle == 2) {
      testDirection();
    } else {
      walk();
    }
    return decision_;
  }

 private:
  void setEntry(double value) { entry_ = core::numberToText(value); }
  double trial() const { return core::textToNumber(o_.trialText); }
  void goOn() { decision_ = SearchDecision::anotherCycle; }
  void stop() { decision_ = SearchDecision::stop; }

  // Later lines follow the previous one, wherever the cursor was left.
  int progressRow() const {
    const int row = screen_.cursorRow();
    return row < firstProgressRow ? firstProgressRow : (row > lastProgressRow ? lastProgressRow : row);
  }
  void printProgress(int row, double dimension) {
    printProgressLine(screen_, st_.colors, st_.results.table, row, dimension);
  }

  // The first cycle: the starting dimension and its objective, then one
  // coarse step down.
  void start() {
    o_.stepDirection = 1;
    drawProgressHeading(screen_, st_.colors, st_.frequencySet);
    DEL(o_, o_.steps, o_.dimension, 1, o_.stepFactor);
    o_.startObjective = o_.objective;
    o_.startText = o_.trialText;
    o_.shownText = o_.trialText;
    printProgress(firstProgressRow, core::textToNumber(o_.shownText));
    goOn();
    setEntry(core::textToNumber(entry_) * o_.stepFactor);
  }

  // The second cycle: the direction that improves the objective.
  void testDirection() {
    if (o_.objective < o_.startObjective) {
      // The smaller trial is worse: go the other way, one coarse step above the start.
      o_.lastObjective = o_.objective;
      o_.shownText = o_.trialText;
      printProgress(progressRow(), core::textToNumber(o_.shownText));
      o_.stepDirection = -1;
      DEL(o_, o_.steps, o_.dimension, o_.stepDirection, o_.stepFactor);
      setEntry(core::textToNumber(o_.shownText) * o_.stepFactor * o_.stepFactor);
      goOn();
    } else if (o_.objective > o_.startObjective) {
      o_.lastObjective = o_.objective;
      o_.shownText = o_.trialText;
      printProgress(progressRow(), core::textToNumber(o_.shownText));
      setEntry(core::textToNumber(o_.shownText) * o_.stepFactor);
      goOn();
    } else {
      setEntry(trial() / o_.stepFactor);
      stop();
    }
  }

  // The walk in that direction, coarse and then fine, while it improves.
  void walk() {
    if (hundredths(o_.lastObjective) == hundredths(o_.objective)) {
      setEntry(trial() / o_.stepFactor);
      finish();
    } else if (o_.objective > o_.lastObjective) {
      printProgress(progressRow(), trial());
      setEntry(core::textToNumber(entry_) * o_.stepFactor);
      goOn();
      o_.lastObjective = o_.objective;
    } else if (o_.steps == state::SearchSteps::coarse) {
      // One step past the best point: back a quarter coarse step behind it, then fine steps.
      setEntry(trial() / (std::sqrt(std::sqrt(o_.stepFactor)) * o_.stepFactor));
      o_.steps = state::SearchSteps::fine;
      o_.lastObjective = -99;
      DEL(o_, state::SearchSteps::fine, o_.dimension, o_.stepDirection, o_.stepFactor);
      goOn();
      --o_.cycle;
    } else {
      finish();
    }
  }

  // The best dimension goes into the table, or the starting one when
  // nothing beat it.
  void finish() {
    if (o_.objective < o_.startObjective) {
      entry_ = o_.startText;
      ui::reverseColors(screen_, st_.colors);
      ui::printAt(screen_, 24, 20, " No improvement from starting dimension ");
      ui::normalColors(screen_, st_.colors);
    } else {
      setEntry(trial() / o_.stepFactor);
    }
    stop();
  }

  platform::TextScreen& screen_;
  state::ProgramState& st_;
  state::OptimizerState& o_;
  std::string& entry_;
  SearchDecision decision_ = SearchDecision::stop;
};

}  // namespace

SearchDecision searchStep(state::Session& s) { return Search(s).decide(); }

}  // namespace lobecad::studies
