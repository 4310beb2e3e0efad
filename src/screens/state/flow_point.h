#pragma once
// The points the flow of control moves between. Screens return the next point
// to the dispatcher instead of calling each other, so the stack never grows
// with the user's path.
#include <iosfwd>
#include <string_view>

namespace lobecad::state {

enum class FlowPoint {
  startup,
  restart,               // the welcome screen with "Program Options"
  loadStep,              // LF5 from the start menu
  afterLoad,             // a loaded design into the table editor
  newDesign,             // element count, units, default diameter
  tableEditor,           // the element table editor's redisplay entry
  mainMenu,              // the main-menu entry
  saveDesign,            // the save sequence
  sweep,                 // "  Gain vs. Freq. " from the main menu
  sweepRepeat,           // "  Repeat     " of the chart options
  chartPrompt,           // "Plot SMITH Chart" after the centre frequency
  chartOptions,          // the "Options" menu after a sweep
  hardCopy,              // the printed report
  vswrFrequencies,       // " Set VSWR Frequencies", full screen
  vswrFrequencyPrompts,  // the same prompts written over the current screen
  maximizeScreen,        // " Maximize design" with its method menu
  maximizeMethodMenu,    // the method menu alone, over the current screen
  end,                   // the program ends
};

// The point's name as the code spells it: "MainMenu".
std::string_view name(FlowPoint point);

// GoogleTest prints a point by its name.
void PrintTo(FlowPoint point, std::ostream* out);

}  // namespace lobecad::state
