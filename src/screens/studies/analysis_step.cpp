#include "studies/analysis_step.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "core/number_text.h"
#include "core/picture.h"
#include "engine/analysis.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

void drawOptimizerHeader(platform::TextScreen& screen, ui::ScreenColors colors, std::string_view title,
                         double maximizingFrequency) {
  ui::reverseColors(screen, colors);
  const int start = static_cast<int>(title.size()) + 3;
  std::string figure = core::formatPicture("####.###", maximizingFrequency);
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
  ui::normalColors(screen, colors);
}

bool pollForEscape(platform::Keyboard& keyboard) {
  auto key = keyboard.poll();
  if (!key || key->extended || key->code != platform::keys::escape) return false;
  while (keyboard.poll()) {
  }
  return true;
}

bool runAnalysisStep(state::Session& s, int row, double frequency, const engine::SweepPoint* computed) {
  auto& st = s.state;
  const bool optimizing = st.optimizer.goal != state::OptimizerGoal::none;
  st.frequency.frequencyText = core::numberToText(frequency);

  // The optimizer's first cycle wipes the set-up heading before its results appear.
  if (optimizing && st.optimizer.cycle == 1) {
    for (int r = 2; r <= 24; ++r) ui::CL1(s.io.screen, r);
  }

  engine::AnalysisResult result;
  if (optimizing) {
    result =
        engine::resultRow(st.optimizer.analysis.analyse(st.geometry, st.design.elementCount, frequency), frequency);
  } else if (computed) {
    if (computed->failure) std::rethrow_exception(computed->failure);
    result = engine::resultRow(computed->analysis, frequency);
  } else {
    result = engine::analysePoint(st.geometry, st.design.elementCount, frequency);
  }
  st.results.table.row(row) = std::move(result);

  return pollForEscape(s.io.keyboard);
}

}  // namespace lobecad::studies
