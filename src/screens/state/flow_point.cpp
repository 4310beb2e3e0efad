/*
 * Gives each flow point a fixed name, as a view of a string literal that stays valid for the whole
 * run. The switch has no default, so a compiler that warns about unhandled enumerators can report
 * a newly added point.
 */
#include "state/flow_point.h"

#include <ostream>

namespace lobecad::state {

std::string_view name(FlowPoint point) {
  switch (point) {
    case FlowPoint::startup: return "Startup";
    case FlowPoint::restart: return "Restart";
    case FlowPoint::loadStep: return "LoadStep";
    case FlowPoint::afterLoad: return "AfterLoad";
    case FlowPoint::newDesign: return "NewDesign";
    case FlowPoint::tableEditor: return "TableEditor";
    case FlowPoint::mainMenu: return "MainMenu";
    case FlowPoint::saveDesign: return "SaveDesign";
    case FlowPoint::sweep: return "Sweep";
    case FlowPoint::sweepRepeat: return "SweepRepeat";
    case FlowPoint::chartPrompt: return "ChartPrompt";
    case FlowPoint::chartOptions: return "ChartOptions";
    case FlowPoint::hardCopy: return "HardCopy";
    case FlowPoint::vswrFrequencies: return "VswrFrequencies";
    case FlowPoint::vswrFrequencyPrompts: return "VswrFrequencyPrompts";
    case FlowPoint::maximizeScreen: return "MaximizeScreen";
    case FlowPoint::maximizeMethodMenu: return "MaximizeMethodMenu";
    case FlowPoint::end: return "End";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "FlowPoint(?)";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the enum's namespace.
void PrintTo(FlowPoint point, std::ostream* out) { *out << name(point); }

}  // namespace lobecad::state
