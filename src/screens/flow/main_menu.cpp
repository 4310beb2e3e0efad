#include <vector>

#include "core/number_text.h"
#include "flow/quit_confirmation.h"
#include "flow/screens.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

FlowPoint runMainMenu(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  auto& opt = st.optimizer;
  // The optimizer owns its cycle and never leaves it through this entry; a
  // goal still set here belongs to a run the error handler abandoned, and the
  // menu is the place to continue from.
  if (opt.goal != state::OptimizerGoal::none) {
    opt.goal = state::OptimizerGoal::none;
    opt.dimension = state::OptimizerDimension::none;
  }
  if (st.frequency.referenceFrequency != 0) {
    st.frequency.frequencyText = core::numberToText(st.frequency.referenceFrequency);
  }
  opt.goal = state::OptimizerGoal::none;
  st.chart.reportHeader.clear();
  screen.setCursorVisible(false);

  const ui::Menu mainMenu{"  Select Option  ",
                          {"  Change Design  ", "  Save Design    ", "  Gain vs. Freq. ", "  Maximize       ",
                           "  Restart        ", "  Quit           "},
                          "3",
                          1};
  std::vector<int> hotKeys;
  const int choice = ui::PM5(s.io, mainMenu, st.colors, st.colors, &hotKeys);
  switch (choice) {
    case 0:
      screen.clear();
      ui::BOR(screen, st.colors);
      return FlowPoint::tableEditor;
    case 1:
      opt.goal = state::OptimizerGoal::none;
      opt.dimension = state::OptimizerDimension::none;
      return FlowPoint::tableEditor;
    case 2: return FlowPoint::saveDesign;
    case 3: return FlowPoint::sweep;
    case 4: return FlowPoint::vswrFrequencies;
    case 5: return FlowPoint::restart;
    case 6: return runQuitConfirmation(s) ? FlowPoint::end : FlowPoint::mainMenu;
    default:
      // Ctrl-Z chooses nothing: the menu again.
      return FlowPoint::mainMenu;
  }
}

}  // namespace lobecad::flow
