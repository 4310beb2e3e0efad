#include "state/flow_point.h"

#include <ostream>

namespace lobecad::state {

std::string_view name(FlowPoint point) {
  switch (point) {
    case FlowPoint::Startup: return "Startup";
    case FlowPoint::Restart: return "Restart";
    case FlowPoint::LoadStep: return "LoadStep";
    case FlowPoint::AfterLoad: return "AfterLoad";
    case FlowPoint::NewDesign: return "NewDesign";
    case FlowPoint::TableEditor: return "TableEditor";
    case FlowPoint::MainMenu: return "MainMenu";
    case FlowPoint::SaveDesign: return "SaveDesign";
    case FlowPoint::Sweep: return "Sweep";
    case FlowPoint::SweepRepeat: return "SweepRepeat";
    case FlowPoint::ChartPrompt: return "ChartPrompt";
    case FlowPoint::ChartOptions: return "ChartOptions";
    case FlowPoint::HardCopy: return "HardCopy";
    case FlowPoint::VswrFrequencies: return "VswrFrequencies";
    case FlowPoint::VswrFrequencyPrompts: return "VswrFrequencyPrompts";
    case FlowPoint::MaximizeScreen: return "MaximizeScreen";
    case FlowPoint::MaximizeMethodMenu: return "MaximizeMethodMenu";
    case FlowPoint::End: return "End";
  }
  return "FlowPoint(?)";
}

void PrintTo(FlowPoint point, std::ostream* out) { *out << name(point); }

}  // namespace lobecad::state
