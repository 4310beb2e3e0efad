#pragma once
// The one module-wide state of the program, grouped by owner. Screens receive
// it by reference; nothing else is mutable and global.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/analysis_context.h"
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

// The text form of the frequency analysed last, and the remembered frequency.
struct FrequencyState {
  std::string frequencyText;
  double referenceFrequency = 0;
};

// The optimizer's three frequencies, analysed in this order.
struct FrequencySet {
  double lowerVswrFrequency = 0;
  double maximizingFrequency = 0;
  double upperVswrFrequency = 0;
  // By the optimizer's frequency index, 1 to 3, which is also the row of its
  // result; any other index has none (0).
  double byIndex(int index) const {
    switch (index) {
      case 1: return lowerVswrFrequency;
      case 2: return maximizingFrequency;
      case 3: return upperVswrFrequency;
      default: return 0;
    }
  }
};

struct SweepState {
  double startFrequency = 0;
  double increment = 0;
  double endFrequency = 0;
  std::int16_t pointCount = 0;  // the rows of the result table the last run filled
};

// The result table and what the VSWR evaluation derives from it.
struct ResultState {
  engine::ResultTable table;
  std::int16_t referenceRow = 0;
  double normalizedResistance = 0;
  double shuntReactance = 0;
};

enum class OptimizerGoal : std::int16_t {
  none,  // the optimizer is not running
  forwardGain,
  frontToBack,
};

// The dimension the optimizer changes.
enum class OptimizerDimension : std::int16_t { none, length, spacing };
// Its column of the element table, while the optimizer runs.
inline engine::DesignColumn tableColumn(OptimizerDimension dimension) {
  return dimension == OptimizerDimension::spacing ? engine::DesignColumn::spacing : engine::DesignColumn::length;
}

// The search's step sizes: coarse until it has passed the best point, then fine.
enum class SearchSteps : std::int16_t { coarse, fine };

struct OptimizerState {
  OptimizerGoal goal = OptimizerGoal::none;
  OptimizerDimension dimension = OptimizerDimension::none;
  std::int16_t element = 0;  // the chosen element, 1 the reflector
  std::string goalText;
  std::string dimensionText;
  std::string title;
  // The cycle of three analyses being run, from 1; the search steps it back
  // once when it turns to fine steps.
  std::int16_t cycle = 0;
  bool hasRun = false;
  // The search.
  SearchSteps steps = SearchSteps::coarse;
  std::int16_t stepDirection = 0;
  double stepFactor = 0;
  double lengthStep = 0;  // DEL keeps its step sizes between calls
  double spacingStep = 0;
  double objective = 0;
  double startObjective = 0;
  double lastObjective = 0;
  std::string startText;
  std::string trialText;
  std::string shownText;
  // The cycles change one dimension at a time: the analyses of a trial
  // recompute only what that dimension changes.
  engine::AnalysisContext analysis;
};

struct FileState {
  std::string fileName;               // TEST.INP, empty when there is none
  std::string fullPath;               // C:\WORK\TEST.INP
  std::string currentDirectory;       // C:\WORK
  std::vector<std::string> fileList;  // 12-character entries, every design file listed
  // The design as last loaded or saved; nothing before the first. A design
  // that differs from it is rescued when the session is ended from outside.
  std::optional<engine::DesignTable> keptDesign;
};

// The Smith chart's reference resistance.
enum class SmithReference : std::int16_t {
  fixed,       // 52 ohms, the feed impedances as they are
  normalized,  // the normalized radiation resistance, the matched impedances
};

struct ChartState {
  SmithReference smithReference = SmithReference::fixed;
  std::array<double, engine::maxElements + 1> smithX{};
  std::array<double, engine::maxElements + 1> smithY{};
  std::string screenTitle;
  std::string reportHeader;
};

struct ProgramState {
  ui::ScreenColors colors;
  ui::CharSets chars;
  engine::DesignTable design;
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
