#include "studies/analysis_step.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "core/number_text.h"
#include "core/picture.h"
#include "engine/analysis.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

void drawOptimizerHeader(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  ui::reverseColors(screen, st.colors);
  const int start = static_cast<int>(st.optimizer.title.size()) + 3;
  std::string figure = core::formatPicture("####.###", st.frequencySet.maximizingFrequency);
  // "VSWR at" stands in column 67, a blank clear of the frequency: a long title
  // (a director from 18 on) takes the picture's leading blanks first, and then
  // moves "VSWR at" to the right.
  int over = start + 3 + static_cast<int>(figure.size()) + 4 - 66;
  while (over > 0 && figure.size() > 1 && figure[0] == ' ' && figure[1] == ' ') {
    figure.erase(0, 1);
    --over;
  }
  screen.locate(1, start);
  ui::printInFrame(screen, " at");
  ui::printInFrame(screen, figure);
  ui::printInFrame(screen, " mHz");
  screen.locate(1, std::min(67 + std::max(over, 0), 73));
  ui::printInFrame(screen, "VSWR at");
  ui::normalColors(screen, st.colors);
  st.frequency.referenceFrequency = st.frequencySet.maximizingFrequency;
}

void pollForEscape(state::Session& s) {
  auto key = s.io.keyboard.poll();
  if (!key || key->extended || key->code != platform::keys::escape) return;
  while (s.io.keyboard.poll()) {
  }
  s.state.sweep.interruptState = state::InterruptState::stop;
}

void runAnalysisStep(state::Session& s, AnalysisEntry entry, const engine::SweepPoint* computed) {
  auto& st = s.state;
  const bool optimizing = st.optimizer.goal != state::OptimizerGoal::none;
  if (entry == AnalysisEntry::announce && optimizing && st.sweep.resultRow == 1) drawOptimizerHeader(s);

  st.frequency.frequencyText = core::numberToText(st.frequency.workingFrequency);

  // The optimizer's first cycle wipes the set-up heading before its results appear.
  if (optimizing && st.optimizer.cycle == 1) {
    for (int row = 2; row <= 24; ++row) ui::CL1(s.io.screen, row);
  }

  const double f = st.frequency.workingFrequency;
  engine::AnalysisResult row;
  if (optimizing) {
    row = engine::resultRow(st.optimizer.analysis.analyse(st.geometry, st.design.elementCount, f), f);
  } else if (computed && std::bit_cast<std::uint64_t>(computed->frequencyMhz) == std::bit_cast<std::uint64_t>(f)) {
    if (computed->failure) std::rethrow_exception(computed->failure);
    row = engine::resultRow(computed->analysis, f);
  } else {
    row = engine::analysePoint(st.geometry, st.design.elementCount, f);
  }
  if (optimizing) st.sweep.resultRow = st.optimizer.frequencyIndex;
  st.results.table.row(st.sweep.resultRow) = std::move(row);

  pollForEscape(s);
}

}  // namespace lobecad::studies
