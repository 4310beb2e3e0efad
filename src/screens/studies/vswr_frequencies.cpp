/*
 * Asks for the maximizing frequency, then for the lower and upper ends of the VSWR band, and
 * stores the answers in the session's frequency set. runVswrFrequencies clears the optimizer's
 * goal and dimension and draws the screen before handing over to runVswrFrequencyPrompts, which
 * loops over the steps of FrequencyPrompts. Each step reads through askFrequency and names its
 * successor, so Escape can go back and a refused value can be asked for again. applyBandDefaults
 * fills an unset band once the maximizing frequency is known.
 */
#include "studies/vswr_frequencies.h"

#include <string>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "studies/band_defaults.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::studies {

namespace {

constexpr const char* fieldPicture = "####.###";

// Prints a prompt and reads a frequency with the given previous value.
ui::FieldResult askFrequency(state::Session& s, int row, const char* prompt, const std::string& previous) {
  ui::printAt(s.io.screen, row, 3, prompt);
  // GK6 opens its field at the cursor, so the prompt has to be printed first. The field takes up
  // to 9 characters.
  return ui::GK6(s.io, 9, s.state.chars.numericChars, previous, 3, s.state.colors);
}

// A value kept with Enter is shown in the field, which the editor left blank.
void showKept(platform::TextScreen& screen, const ui::FieldResult& field, double value) {
  ui::printAt(screen, field.row, field.col + 1, core::formatPicture(fieldPicture, value));
}

void applyBandDefaults(state::ProgramState& st) {
  // A lower frequency of 0 means that no band is set yet. Any other value keeps both band ends and
  // the sweep increment as they are, so a user's own band survives a new maximizing frequency.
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
  ui::TL4(screen, " Set VSWR Frequencies", st.files.currentDirectory, st.colors);
  // Once the optimizer has run, the frequencies are not asked for again.
  if (st.optimizer.hasRun) return state::FlowPoint::maximizeScreen;
  return runVswrFrequencyPrompts(s);
}

namespace {

// The three prompts, each a step that names the one to go on with; Escape
// goes back a prompt, and from the first one to the method menu.
class FrequencyPrompts {
 public:
  enum class Step { maximizing, lower, upper, methodMenu, maximize };

  explicit FrequencyPrompts(state::Session& s) : s_(s), set_(s.state.frequencySet) {}

  Step maximizing() {
    const ui::FieldResult field =
        askFrequency(s_, 3, "Maximizing Frequency (mHz) ", core::numberToText(set_.maximizingFrequency));
    if (field.escaped()) {
      ui::CL1(s_.io.screen, 4);
      return Step::methodMenu;
    }
    if (field.kept()) {
      // There is no previous value to keep, so Enter alone asks again; the band defaults need a
      // frequency to go by.
      if (set_.maximizingFrequency == 0) return Step::maximizing;
      showKept(s_.io.screen, field, set_.maximizingFrequency);
    } else {
      set_.maximizingFrequency = core::textToNumber(field.text);
    }
    applyBandDefaults(s_.state);
    lowerRefused_ = false;
    return Step::lower;
  }

  // A lower frequency above the maximizing one is refused: asked again with
  // an empty field.
  Step lower() {
    // An empty previous value makes the field open blank instead of showing the refused frequency.
    const std::string previous = lowerRefused_ ? std::string() : core::numberToText(set_.lowerVswrFrequency);
    const ui::FieldResult field = askFrequency(s_, 4, "Lower VSWR Frequency (mHz) ", previous);
    if (field.escaped()) {
      ui::CL1(s_.io.screen, 4);
      return Step::maximizing;
    }
    if (field.kept()) {
      showKept(s_.io.screen, field, set_.lowerVswrFrequency);
      return Step::upper;
    }
    set_.lowerVswrFrequency = core::textToNumber(field.text);
    // Equality passes: with a maximizing frequency of 14.2, a lower one of 14.2 is accepted and
    // 14.3 is refused.
    lowerRefused_ = set_.lowerVswrFrequency > set_.maximizingFrequency;
    return lowerRefused_ ? Step::lower : Step::upper;
  }

  // An upper frequency below the maximizing one is refused and forgotten.
  Step upper() {
    const ui::FieldResult field =
        askFrequency(s_, 5, "Upper VSWR Frequency (mHz) ", core::numberToText(set_.upperVswrFrequency));
    if (field.escaped()) {
      ui::CL1(s_.io.screen, 5);
      // This changes something only if the lower frequency is 0; the lower prompt can then offer
      // the band default.
      applyBandDefaults(s_.state);
      lowerRefused_ = false;
      return Step::lower;
    }
    if (field.kept()) {
      showKept(s_.io.screen, field, set_.upperVswrFrequency);
      return Step::maximize;
    }
    set_.upperVswrFrequency = core::textToNumber(field.text);
    if (set_.upperVswrFrequency >= set_.maximizingFrequency) return Step::maximize;
    // The editor shows no previous value for 0, so the field opens blank the next time.
    set_.upperVswrFrequency = 0;
    return Step::upper;
  }

 private:
  state::Session& s_;
  state::FrequencySet& set_;
  bool lowerRefused_ = false;
};

}  // namespace

state::FlowPoint runVswrFrequencyPrompts(state::Session& s) {
  using Step = FrequencyPrompts::Step;
  // One object serves the whole loop, because lowerRefused_ has to last from one step to the next.
  FrequencyPrompts prompts(s);
  Step step = Step::maximizing;
  for (;;) {
    switch (step) {
      case Step::maximizing: step = prompts.maximizing(); break;
      case Step::lower: step = prompts.lower(); break;
      case Step::upper: step = prompts.upper(); break;
      case Step::methodMenu: return state::FlowPoint::maximizeMethodMenu;
      case Step::maximize: return state::FlowPoint::maximizeScreen;
    }
  }
}

}  // namespace lobecad::studies
