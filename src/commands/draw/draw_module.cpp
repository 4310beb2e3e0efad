/*
 * Builds the table of drawing functions on the first call and returns a pointer to that same table
 * each time.
 */
#include "draw/draw_module.h"

extern "C" __attribute__((visibility("default"))) const lobecad::draw::DrawModule* lobecad_draw_module() {
  namespace draw = lobecad::draw;
  // A local static is initialised once even with several threads; the caller must not free it or
  // use it after unloading the module.
  static const draw::DrawModule table = [] {
    draw::DrawModule m;
    m.frequencyPlotPage = &draw::frequencyPlotPage;
    m.smithChartPage = &draw::smithChartPage;
    m.polarPatternPage = &draw::polarPatternPage;
    m.groundPatternPage = &draw::groundPatternPage;
    m.toleranceHistogramPage = &draw::toleranceHistogramPage;
    m.cutSheetPage = &draw::cutSheetPage;
    m.textPages = &draw::textPages;
    m.renderPicture = &draw::renderPicture;
    m.renderPixels = &draw::renderPixels;
    m.renderLayers = &draw::renderLayers;
    m.onPaper = &draw::onPaper;
    return m;
  }();
  return &table;
}
