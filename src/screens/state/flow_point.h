#pragma once
// The points the flow of control moves between. Screens return the next point
// to the dispatcher instead of calling each other, so the stack never grows
// with the user's path.
#include <iosfwd>
#include <string_view>

namespace lobecad::state {

enum class FlowPoint {
  Startup,
  Restart,             // the welcome screen with "Program Options"
  LoadStep,            // LF5 from the start menu
  AfterLoad,           // a loaded design into the table editor
  NewDesign,           // element count, units, default diameter
  TableEditor,         // the element table editor's redisplay entry
  MainMenu,            // the main-menu entry
  SaveDesign,          // the save sequence
  Sweep,               // "  Gain vs. Freq. " from the main menu
  SweepRepeat,         // "  Repeat     " of the chart options
  ChartPrompt,         // "Plot SMITH Chart" after the centre frequency
  ChartOptions,        // the "Options" menu after a sweep
  HardCopy,            // the printed report
  VswrFrequencies,     // " Set VSWR Frequencies", full screen
  VswrFrequencyPrompts,// the same prompts written over the current screen
  MaximizeScreen,      // " Maximize design" with its method menu
  MaximizeMethodMenu,  // the method menu alone, over the current screen
  End,                 // the program ends
};

// The point's name as the code spells it: "MainMenu".
std::string_view name(FlowPoint point);

// GoogleTest prints a point by its name.
void PrintTo(FlowPoint point, std::ostream* out);

}  // namespace lobecad::state
