#include "studies/vswr_frequencies.h"

#include <string>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "files/title_bar.h"
#include "studies/band_defaults.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

namespace {

constexpr const char* fieldPicture = "####.###";

bool isKeep(const std::string& v) { return v.empty() || v == "\r"; }

// Prints a prompt and reads a frequency with the given previous value.
ui::FieldResult askFrequency(state::Session& s, int row, const char* prompt, const std::string& previous) {
  ui::printAt(s.io.screen, row, 3, prompt);
  return ui::GK6(s.io, 9, s.state.chars.numericChars, previous, 3, s.state.colors);
}

// A value kept with Enter is shown in the field, which the editor left blank.
void showKept(state::Session& s, const ui::FieldResult& field, double value) {
  ui::printAt(s.io.screen, field.row, field.col + 1, core::formatPicture(fieldPicture, value));
}

void applyBandDefaults(state::ProgramState& st) {
  if (st.frequencySet.lowerVswrFrequency != 0) return;
  const BandDefault band = bandDefaults(st.frequencySet.maximizingFrequency);
  st.frequencySet.lowerVswrFrequency = band.lowerVswrFrequency;
  st.frequencySet.upperVswrFrequency = band.upperVswrFrequency;
  st.sweep.increment = band.sweepIncrement;
}

}  // namespace

state::FlowPoint runVswrFrequencies(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  st.optimizer.goal = state::OptimizerGoal::none;
  st.optimizer.dimension = state::OptimizerDimension::none;
  ui::normalColors(screen, st.colors);
  screen.clear();
  ui::BOR(screen, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
  files::TL4(screen, " Set VSWR Frequencies", st.files.currentDirectory, st.colors);
  if (st.optimizer.hasRun) return state::FlowPoint::maximizeScreen;
  return runVswrFrequencyPrompts(s);
}

state::FlowPoint runVswrFrequencyPrompts(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  auto& set = st.frequencySet;

  enum class Step { maximizing, lower, upper };
  Step step = Step::maximizing;
  bool lowerRefused = false;
  for (;;) {
    switch (step) {
      case Step::maximizing: {
        const ui::FieldResult field =
            askFrequency(s, 3, "Maximizing Frequency (mHz) ", core::numberToText(set.maximizingFrequency));
        const std::string& answer = field.text;
        if (answer == "\x1b") {
          ui::CL1(screen, 4);
          return state::FlowPoint::maximizeMethodMenu;
        }
        if (answer == "\r" && set.maximizingFrequency == 0) break;
        if (isKeep(answer) && set.maximizingFrequency != 0) {
          showKept(s, field, set.maximizingFrequency);
        } else {
          set.maximizingFrequency = core::textToNumber(answer);
        }
        applyBandDefaults(st);
        lowerRefused = false;
        step = Step::lower;
        break;
      }
      case Step::lower: {
        const std::string previous = lowerRefused ? std::string() : core::numberToText(set.lowerVswrFrequency);
        const ui::FieldResult field = askFrequency(s, 4, "Lower VSWR Frequency (mHz) ", previous);
        const std::string& answer = field.text;
        if (answer == "\x1b") {
          ui::CL1(screen, 4);
          step = Step::maximizing;
          break;
        }
        if (isKeep(answer)) {
          showKept(s, field, set.lowerVswrFrequency);
          step = Step::upper;
          break;
        }
        set.lowerVswrFrequency = core::textToNumber(answer);
        lowerRefused = set.lowerVswrFrequency > set.maximizingFrequency;
        if (!lowerRefused) step = Step::upper;
        break;
      }
      case Step::upper: {
        const ui::FieldResult field =
            askFrequency(s, 5, "Upper VSWR Frequency (mHz) ", core::numberToText(set.upperVswrFrequency));
        const std::string& answer = field.text;
        if (answer == "\x1b") {
          ui::CL1(screen, 5);
          applyBandDefaults(st);
          lowerRefused = false;
          step = Step::lower;
          break;
        }
        if (isKeep(answer)) {
          showKept(s, field, set.upperVswrFrequency);
          return state::FlowPoint::maximizeScreen;
        }
        set.upperVswrFrequency = core::textToNumber(answer);
        if (set.upperVswrFrequency >= set.maximizingFrequency) return state::FlowPoint::maximizeScreen;
        set.upperVswrFrequency = 0;
        break;
      }
    }
  }
}

}  // namespace lobecad::studies
