#pragma once
// The one module-wide state of the program, grouped by owner. Screens receive
// it by reference; nothing else is mutable and global.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/design.h"
#include "engine/result_table.h"
#include "ui/char_sets.h"
#include "ui/screen_colors.h"

namespace lobecad::state {

// Design entry and the table editor.
struct EntryState {
  std::string defaultDiameter;
  bool loadedFromFile = false;
  bool defaultsApplied = false;  // the default diameters went into the table
};

// The frequency being analysed and the remembered one.
struct FrequencyState {
  double workingFrequency = 0;
  std::string frequencyText;
  double referenceFrequency = 0;
};

// Lower VSWR, maximizing and upper VSWR frequency: elements 1, 2, 3.
struct FrequencySet {
  std::array<double, 5> values{};
  double& lowerVswrFrequency() { return values[1]; }
  double& maximizingFrequency() { return values[2]; }
  double& upperVswrFrequency() { return values[3]; }
};

struct SweepState {
  double startFrequency = 0;
  double increment = 0;
  double endFrequency = 0;
  std::int16_t pointCount = 0;
  std::int16_t resultRow = 0;
  std::int16_t interruptState = 0;  // 0 normal, 1 another optimizer cycle, 2 stop
};

// The result table and what the VSWR evaluation derives from it.
struct ResultState {
  engine::ResultTable table;
  std::int16_t referenceRow = 0;
  double normalizedResistance = 0;
  double shuntReactance = 0;
};

struct OptimizerState {
  std::int16_t goal = 0;       // 0 not running, 1 forward gain, 2 front-to-back
  std::int16_t dimension = 0;  // 0 none, 1 length, 2 spacing
  std::int16_t row = 0;        // elementTable row of the chosen element
  std::string goalText;
  std::string dimensionText;
  std::string title;
  std::int16_t phase = 0;
  std::int16_t frequencyIndex = 0;
  bool hasRun = false;
  // The search.
  std::int16_t fineSearch = 0;
  std::int16_t stepDirection = 0;
  double stepFactor = 0;
  double lengthStep = 0;   // DEL keeps its step sizes between calls
  double spacingStep = 0;
  double objective = 0;
  double startObjective = 0;
  double lastObjective = 0;
  std::string startText;
  std::string trialText;
  std::string shownText;
};

struct FileState {
  std::string fileName;          // TEST.INP, empty when there is none
  std::string fullPath;          // C:\WORK\TEST.INP
  std::string currentDirectory;  // C:\WORK
  std::vector<std::string> fileList;  // 12-character entries, at most 80
  std::string answer;            // the shared answer text; "\x1b" when given up
  // The design as last loaded or saved; nothing before the first. A design
  // that differs from it is rescued when the session is ended from outside.
  std::optional<engine::AntennaDesign> keptDesign;
};

struct ChartState {
  std::int16_t useNormalized = 0;
  std::array<double, engine::maxElements + 1> smithX{};
  std::array<double, engine::maxElements + 1> smithY{};
  std::string screenTitle;
  std::string reportHeader;
};

struct ProgramState {
  ui::ScreenColors colors;
  ui::CharSets chars;
  engine::AntennaDesign design;
  EntryState entry;
  engine::ElementGeometry geometry;
  FrequencyState frequency;
  FrequencySet frequencySet;
  SweepState sweep;
  ResultState results;
  OptimizerState optimizer;
  FileState files;
  ChartState chart;
  // Why the screen configuration file was not used; shown once on the first screen.
  std::string startupNotice;
};

}  // namespace lobecad::state
