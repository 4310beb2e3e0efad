#pragma once
// The drawing code and cairo's libraries, some 17 shared objects, are needed
// only for pictures: they are built as a module that the program opens on
// first use (liblobecad-draw.so, installed beside the program's libraries),
// so that every other command starts without loading them. The module hands
// over this table of the functions the program calls.
#include <functional>
#include <string>
#include <vector>

#include "draw/cut_sheet.h"
#include "draw/frequency_plot.h"
#include "draw/ground_pattern.h"
#include "draw/paper.h"
#include "draw/picture_file.h"
#include "draw/picture_layers.h"
#include "draw/polar_pattern.h"
#include "draw/smith_chart.h"
#include "draw/text_pages.h"
#include "draw/tolerance_histogram.h"

namespace lobecad::draw {

// Changed whenever the table or a type it passes changes.
inline constexpr int drawModuleVersion = 4;

struct DrawModule {
  int version = drawModuleVersion;
  Page (*frequencyPlotPage)(const FrequencyPlotData&) = nullptr;
  Page (*smithChartPage)(const SmithChartData&) = nullptr;
  Page (*polarPatternPage)(const PolarPatternData&) = nullptr;
  Page (*groundPatternPage)(const GroundPatternData&) = nullptr;
  Page (*toleranceHistogramPage)(const ToleranceHistogramData&) = nullptr;
  Page (*cutSheetPage)(const CutSheetData&) = nullptr;
  std::vector<Page> (*textPages)(const std::vector<std::string>&, const std::string&) = nullptr;
  std::string (*renderPicture)(PictureFormat, const std::vector<Page>&) = nullptr;
  RgbaPixels (*renderPixels)(const Page&, int, int, const std::function<void(cairo_t*)>&) = nullptr;
  LayeredPixels (*renderLayers)(const Page&, int, int, double) = nullptr;
  std::vector<Page> (*onPaper)(const std::vector<Page>&, Paper) = nullptr;
};

// The module's one exported symbol.
inline constexpr const char* drawModuleEntry = "lobecad_draw_module";
inline constexpr const char* drawModuleFile = "liblobecad-draw.so";

}  // namespace lobecad::draw

extern "C" const lobecad::draw::DrawModule* lobecad_draw_module();
